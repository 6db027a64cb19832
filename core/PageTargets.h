#pragma once
// The screens the page-code router opens, and the few screens one feature opens in another. Core
// cannot see the feature folders that build them, so each one is registered here, once, by the app
// at launch (beside the login and main screens), and tests register their own. The router logs the
// page code and opens nothing for a target that nobody registered; a feature's button does nothing
// for one.
//
// Each entry makes a new screen the way its class is made; the caller pushes it.
#include "core/ChooseCommunityViewControllerDelegate.h"
#include "core/CommunityModel.h"
#include "platform/foundation/Json.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class ViewController;
}

namespace vuvar {

struct PageTargets {
    using Screen = std::shared_ptr<platform::ViewController>;
    using Plain = std::function<Screen()>;
    using WithID = std::function<Screen(std::int64_t)>;

    // KZQPlainWebViewController, initWithPageUrl:defaultTitle: (the page's address as given,
    // the title shown until the page has its own).
    std::function<Screen(const std::string& pageUrl, const std::string& defaultTitle)> plainWebView;

    // The page-code table, one entry per code.
    Plain authorization;   // 1: QRCodeViewController
    Plain communityWindow; // 2: CommunityWindowViewController
    Plain liveTelecast;    // 3: LiveTelecastViewController
    Plain stewardReport;   // 4: StewardReportViewController
    Plain communityNotice; // 5: CommunityNoticeViewController
    // 6: RecruitVoteListViewController, initWithRecruitID: with "key1" as the JSON gave it.
    std::function<Screen(const platform::Json& recruitID)> recruitVote;
    WithID visitServeHandle;  // 7: VisitServeHandleViewController, initWithID:
    Plain commonalityEnquiry; // 8: CommonalityEnquiryListController
    Plain communitySteward;   // 9: CommunityStewardMainViewController
    Plain adviceMain;         // 10: AdviceMineMainController
    WithID adviceDetail;      // 11: AdviceDetailController, initWithDetailID:

    // Screens a feature opens in another feature's folder.
    Plain messageList; // MessageListViewController: the home page's message button
    // KZQWebViewController, initWithTitle:url: (a fixed title): the visitor pass's instructions
    std::function<Screen(const std::string& title, const std::string& url)> titledWebView;
    // ChooseCommunityViewController's multiple choice starting with `ticked` checked, telling
    // `delegate`, leaving the server-side default alone: the publishing forms' community row
    std::function<Screen(const std::vector<CommunityModel>& ticked,
                         const std::shared_ptr<ChooseCommunityViewControllerDelegate>& delegate)>
        communityChooser;

    // The app's one registry. Main thread only.
    static PageTargets& shared();
};

} // namespace vuvar
