#include "app/ScreenTargets.h"

#include "core/PageTargets.h"
#include "home/ChooseCommunityViewController.h"
#include "messages/MessageListViewController.h"
#include "publish/CommunityNoticeViewController.h"
#include "publish/CommunityStewardMainViewController.h"
#include "publish/CommunityWindowViewController.h"
#include "publish/LiveTelecastViewController.h"
#include "publish/RecruitVoteListViewController.h"
#include "publish/StewardReportViewController.h"
#include "requests/AdviceDetailController.h"
#include "requests/AdviceMineMainController.h"
#include "requests/CommonalityEnquiryListController.h"
#include "visitor/QRCodeViewController.h"
#include "visitor/VisitServeHandleViewController.h"
#include "web/KZQPlainWebViewController.h"
#include "web/KZQWebViewController.h"

namespace vuvar {

void registerScreenTargets() {
    // Fills the shared PageTargets slots with factories, so code that includes only PageTargets
    // can make these screens; until this runs, none of these factories is in place.
    PageTargets::shared().plainWebView = [](const std::string& pageUrl, const std::string& defaultTitle) {
        return KZQPlainWebViewController::create(pageUrl, defaultTitle);
    };
    PageTargets::shared().communityWindow = [] { return CommunityWindowViewController::create(); };
    PageTargets::shared().liveTelecast = [] { return LiveTelecastViewController::create(); };
    PageTargets::shared().stewardReport = [] { return StewardReportViewController::create(); };
    PageTargets::shared().communityNotice = [] { return CommunityNoticeViewController::create(); };
    // The recruit ID is passed on as raw JSON, unconverted.
    PageTargets::shared().recruitVote = [](const platform::Json& recruitID) {
        return RecruitVoteListViewController::create(recruitID);
    };
    PageTargets::shared().commonalityEnquiry = [] { return CommonalityEnquiryListController::create(); };
    PageTargets::shared().communitySteward = [] { return CommunityStewardMainViewController::create(); };
    PageTargets::shared().adviceMain = [] { return AdviceMineMainController::create(); };
    PageTargets::shared().adviceDetail = [](std::int64_t ID) { return AdviceDetailController::create(ID); };
    PageTargets::shared().authorization = [] { return QRCodeViewController::create(); };
    PageTargets::shared().visitServeHandle = [](std::int64_t ID) {
        return VisitServeHandleViewController::create(ID);
    };
    PageTargets::shared().messageList = [] { return MessageListViewController::create(); };
    PageTargets::shared().titledWebView = [](const std::string& title, const std::string& url) {
        return KZQWebViewController::create(title, url);
    };
    // The chooser allows several choices, starts with the given communities ticked and reports to
    // the given delegate.
    PageTargets::shared().communityChooser =
        [](const std::vector<CommunityModel>& ticked,
           const std::shared_ptr<ChooseCommunityViewControllerDelegate>& delegate) {
            auto chooser = ChooseCommunityViewController::createMuiltiSelection();
            chooser->setDefaultCommunities(ticked);
            chooser->setDelegate(delegate);
            chooser->setSetDefault(false);
            return chooser;
        };
}

} // namespace vuvar
