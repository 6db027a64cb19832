#pragma once
// Stand-ins for the screens the page-code router opens, registered in PageTargets for every entry:
// each remembers which entry made it and with what, so a test can route on a real navigation stack
// and read the outcome from the screen on top.
#include "core/KZQPlainViewController.h"
#include "core/PageTargets.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Lifetime.h"

#include <memory>
#include <string>

namespace vuvar::test {

class RoutedScreen : public KZQPlainViewController {
  public:
    static std::shared_ptr<RoutedScreen> create(std::string target, platform::Json argument = {}) {
        return platform::make<RoutedScreen>(std::move(target), std::move(argument));
    }
    RoutedScreen(platform::CreateKey key, std::string target, platform::Json argument)
        : KZQPlainViewController(key), target(std::move(target)), argument(std::move(argument)) {}

    // The entry's screen name ("StewardReportViewController").
    const std::string target;
    // What the entry was given: null for the plain screens, the "key1" value or integer for the
    // others, {"pageUrl", "defaultTitle"} for the web page.
    const platform::Json argument;
};

inline PageTargets routedScreenTargets() {
    auto plain = [](const char* name) { return [name] { return RoutedScreen::create(name); }; };
    auto withID = [](const char* name) {
        return [name](std::int64_t ID) { return RoutedScreen::create(name, ID); };
    };
    PageTargets targets;
    targets.plainWebView = [](const std::string& pageUrl, const std::string& defaultTitle) {
        return RoutedScreen::create("KZQPlainWebViewController",
                                    platform::Json{{"pageUrl", pageUrl}, {"defaultTitle", defaultTitle}});
    };
    targets.authorization = plain("QRCodeViewController");
    targets.communityWindow = plain("CommunityWindowViewController");
    targets.liveTelecast = plain("LiveTelecastViewController");
    targets.stewardReport = plain("StewardReportViewController");
    targets.communityNotice = plain("CommunityNoticeViewController");
    targets.recruitVote = [](const platform::Json& recruitID) {
        return RoutedScreen::create("RecruitVoteListViewController", recruitID);
    };
    targets.visitServeHandle = withID("VisitServeHandleViewController");
    targets.commonalityEnquiry = plain("CommonalityEnquiryListController");
    targets.communitySteward = plain("CommunityStewardMainViewController");
    targets.adviceMain = plain("AdviceMineMainController");
    targets.adviceDetail = withID("AdviceDetailController");
    return targets;
}

} // namespace vuvar::test
