#pragma once
// The page-code router of the base screen: where a configured function, a scanned QR code, an
// advert, a message or a web page's "APP://" link leads. The server sends either a web link (opened
// in the in-app web page, or in the system browser for the QR command "T80001") or a page code with
// parameters, which selects a native screen. Every screen pushed goes onto the routing screen's
// navigation stack, animated; a screen outside any navigation stack routes nowhere.
//
// Page code: at least five characters; the first is not read, the integer value of the rest
// (leading blanks, a sign, the digits up to the first other character) selects the screen, 1 to 11
// (PageTargets). Parameters: a JSON object text whose "key1", "key2" ... carry the values some
// screens need; only "key1" is used.
//
// The router keeps no state and reports nothing: too short codes, codes outside the table, absent
// links and parameters end a call quietly. The screens come from PageTargets.
#include "core/ConfFuncsModel.h"
#include "core/QrCodeModel.h"
#include "core/StoreModels.h"
#include "platform/foundation/Json.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class NavigationController;
class ViewController;
} // namespace platform

namespace vuvar {

class KZQPageRouter {
  public:
    // The title of every web page opened from a QR code or an advert.
    static constexpr const char* kQrAndAdvertTitle = "vuvar";
    // The QR command that sends its link to the system browser.
    static constexpr const char* kSystemBrowserCommand = "T80001";

    virtual ~KZQPageRouter() = default;

    // The function's web link when it has one (titled by its headline), else its page code.
    void pushByFuncsModel(const ConfFuncsModel& model);
    // The page-code table.
    void pushNativeByFuncsModel(const ConfFuncsModel& model);
    void pushByLinkPageCode(const std::string& linkPageCode, const std::string& params);
    // A parsed QR code: its link (the parameters' "key1" in place of h5Url) in the app or, for
    // "T80001", in the system browser; without a link its command as a page code.
    void pushByQrCodeModel(const QrCodeModel& model);
    // Link type 1: the web page of webLinkurl; any other: the advert's page code and parameters.
    void pushByAdInfoModel(const AdInfoModel& model);
    void pushWebSafariByTitle(const std::string& title, const std::string& linkUrl,
                              const std::string& linkPageCode);
    // The in-app web page with the link as given; the page itself adds the access token.
    void pushWebByTitle(const std::string& title, const std::string& linkUrl);
    // The system browser (which leaves the app). http and https links open as they are, a link
    // without a scheme gets "http://", a link with any other scheme is refused.
    void pushHttpSafariByLinkUrl(const std::string& linkUrl);

    // The values of the parameters' "key1", "key2" ... up to the number of members, in order; a
    // missing key holds null in its place, so the first value is always "key1"'s. None for absent
    // or empty parameters and for text that does not parse; an empty array for JSON that is not an
    // object.
    static std::optional<platform::Json> dataArrayKeyWithModel(const ConfFuncsModel& model);

    // The screens of the table: plain ones, and those fed from "key1" (nothing without a value).
    void goToAuthorization();
    void goToCommunityWindow();
    void goToLiveTelecast();
    void goToStewardReport();
    void goToCommunityNotice();
    void goToRecruiteVote(const ConfFuncsModel& model);
    void goToVisitServeHandle(const ConfFuncsModel& model);
    void goToCommonalityEnquiry();
    void goToCommunitySteward();
    void goToAdviceMain();
    void goToAdviceDetail(const ConfFuncsModel& model);

  protected:
    // The navigation stack of the screen that routes; null when it is in none.
    virtual std::shared_ptr<platform::NavigationController> routingNavigationController() const = 0;

  private:
    // Pushes what the registered entry makes, animated; logs and opens nothing without an entry.
    template <typename Entry, typename... Args>
    void pushTarget(const Entry& entry, const char* screenName, const Args&... args);
};

} // namespace vuvar
