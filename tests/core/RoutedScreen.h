#pragma once
// Stand-ins for the screens the page-code router opens, registered in PageTargets for every entry:
// each remembers which entry made it and with what, so a test can route on a real navigation stack
// and read the outcome from the screen on top.
#include "core/KZQPlainViewController.h"
#include "core/PageTargets.h"
#include "platform/foundation/Json.h"

#include <memory>
#include <string>

namespace vuvar::test {

class RoutedScreen : public KZQPlainViewController {
  public:
    RoutedScreen(std::string target, platform::Json argument)
        : target(std::move(target)), argument(std::move(argument)) {}

    // The entry's screen name ("StewardReportViewController").
    const std::string target;
    // What the entry was given: null for the plain screens, the "key1" value or integer for the
    // others, {"pageUrl", "defaultTitle"} for the web page.
    const platform::Json argument;
};

inline PageTargets routedScreenTargets() {
    auto plain = [](const char* name) {
        return [name] { return std::make_shared<RoutedScreen>(name, platform::Json()); };
    };
    auto withID = [](const char* name) {
        return [name](std::int64_t ID) { return std::make_shared<RoutedScreen>(name, platform::Json(ID)); };
    };
    PageTargets targets;
    targets.plainWebView = [](const std::string& pageUrl, const std::string& defaultTitle) {
        return std::make_shared<RoutedScreen>(
            "KZQPlainWebViewController",
            platform::Json{{"pageUrl", pageUrl}, {"defaultTitle", defaultTitle}});
    };
    targets.authorization = plain("QRCodeViewController");
    targets.communityWindow = plain("CommunityWindowViewController");
    targets.liveTelecast = plain("LiveTelecastViewController");
    targets.stewardReport = plain("StewardReportViewController");
    targets.communityNotice = plain("CommunityNoticeViewController");
    targets.recruitVote = [](const platform::Json& recruitID) {
        return std::make_shared<RoutedScreen>("RecruitVoteListViewController", recruitID);
    };
    targets.visitServeHandle = withID("VisitServeHandleViewController");
    targets.commonalityEnquiry = plain("CommonalityEnquiryListController");
    targets.communitySteward = plain("CommunityStewardMainViewController");
    targets.adviceMain = plain("AdviceMineMainController");
    targets.adviceDetail = withID("AdviceDetailController");
    return targets;
}

} // namespace vuvar::test
