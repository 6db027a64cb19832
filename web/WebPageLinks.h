#pragma once
// How a web page of the company calls the app, and which of a page's navigations the app's web
// page screens act on or load.
//
// A page calls the app by navigating to a bridge link: "APP://" (or "app://") followed by the
// percent-escaped UTF-8 text of one JSON object that names a configured function, or "SHARE://"
// (or "share://") followed by one that names what to share. The scheme word is wholly in capitals
// or wholly in lower case; the browser engine writes every scheme in lower case, so a page's
// mixed-case link reaches the app in lower case too.
//
// A bridge link acts only when it comes from the main frame of a company page (CompanyAddress):
// the navigation is the one the user's tap or key on that page's own document made (the first that
// carries its gesture: one tap acts once, however many timers its handler starts), it is not a hop
// of a redirect, and the page shown is still that company page. A link from a frame
// inside the page, from another host's page, from a redirect or from a script no one tapped for
// is refused: it is not loaded and opens nothing. Only http, https and about:blank load at all;
// any other scheme is refused without a message.
#include "core/ConfFuncsModel.h"
#include "share/ShareDataModel.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {
class WebView;
struct URLRequest;
} // namespace platform

namespace vuvar {

class WebPageLinks {
  public:
    static constexpr std::string_view kAppScheme = "APP://";
    static constexpr std::string_view kShareScheme = "SHARE://";

    enum class Kind { none, app, share };
    // By the scheme word, in capitals or in lower case.
    static Kind kindOf(std::string_view link);
    static bool isBridgeLink(std::string_view link) { return kindOf(link) != Kind::none; }

    // The JSON object a bridge link of that kind carries; none when the rest of the link has a
    // malformed escape or is not the text of one JSON object.
    static std::optional<ConfFuncsModel> appModel(std::string_view link);
    static std::optional<ShareDataModel> shareModel(std::string_view link);

    // Whether a bridge navigation the page asks for may act (see above).
    static bool mayAct(const platform::URLRequest& request, const platform::WebView& webView);
    // Whether what the page shows now is a company page, so that what its own scripts answer (its
    // share link) may act.
    static bool showsCompanyPage(const platform::WebView& webView);
    // Whether an address loads: http, https and about:blank.
    static bool mayLoad(std::string_view url);
};

} // namespace vuvar
