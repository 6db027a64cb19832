// The home page in the app's own tab bar, against the stand-in server: what it shows of the home
// data and the statistics, its bar over the carousel, the grid's taps, the community change and
// the unread badges.
#include "HomeFixture.h"

#include "core/KZQRemotePushBaseViewController.h"
#include "core/KZQRemotePushHandler.h"
#include "core/KZQRule.h"
#include "core/RemotePushModel.h"
#include "home/ChooseCommunityViewController.h"
#include "messages/MessageListViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/TextLayout.h"
#include "platform/services/PushClient.h"
#include "platform/ui/Renderer.h"
#include "tests/support/Motion.h"
#include "uikit/PictureNames.h"

using namespace vuvar;
using namespace vuvar::test;
using platform::Color;
using platform::Json;

namespace {

const std::vector<std::string> kChosenFunctions = {"报修工单", "管家报告", "管理公示",
                                                   "直播室",   "访客登记", "更多服务"};

} // namespace

class HomePage : public SignedInTabsTest {
  protected:
    // The badge the message button shows; empty when it shows none.
    std::string badge() const {
        const auto& label = page->msgButton()->badge();
        return label && !label->isHidden() ? label->text() : "";
    }
    int iconBadge() const { return platform::Application::shared().applicationIconBadgeNumber(); }
    // The chart's bars and period.
    std::size_t bars() const { return page->ratioCell()->ratioView()->ratioViews().size(); }
    std::string period() const { return page->ratioCell()->ratioView()->timeLabel()->text(); }
};

TEST_F(HomePage, ShowsTheDefaultCommunitysAdvertsFactsChartAndChosenFunctions) {
    // The home data is asked for once, as a GET with the icon size and the advert application.
    EXPECT_EQ(count(kHomeData), 1u);
    EXPECT_EQ(lastParams(kHomeData)["iconSize"], 2);
    EXPECT_EQ(lastParams(kHomeData)["appId"], 2);
    EXPECT_EQ(count(kStatistics), 1u);

    EXPECT_EQ(KZQRule::communityId(), 3001);
    EXPECT_EQ(KZQRule::communityShortName().value_or(""), "桂花园");
    EXPECT_EQ(KZQRule::communityName().value_or(""), "绿城桂花园");
    EXPECT_EQ(page->communityButton()->titleForState(platform::ControlStateNormal), "桂花园");

    ASSERT_EQ(page->adCell()->dataArr().size(), 2u);
    EXPECT_NE(page->adCell()->dataArr()[0].imageUrl.value_or("").find("slot=home1"), std::string::npos);
    EXPECT_EQ(facts(), (std::vector<std::string>{"125000.5m²", "812户", "430个"}));
    ASSERT_EQ(bars(), 7u);
    EXPECT_EQ(period(), "2026-12-01-2026-12-31");
    const auto& first = page->ratioCell()->ratioView()->ratioViews()[0];
    EXPECT_EQ(std::static_pointer_cast<platform::Label>(first->subviews().at(0))->text(), "53%");

    EXPECT_EQ(gridTitles(), kChosenFunctions);
    window->layoutIfNeeded();
    EXPECT_EQ(page->dataTableView()->rectForRowAtIndexPath({2, 0}).height, 208) << "two rows of four tiles";
    EXPECT_TRUE(shows("报修工单"));
    EXPECT_TRUE(shows("建筑面积"));
}

TEST_F(HomePage, TheGridRowHoldsWholeRowsOfFourTilesForTheFunctionCount) {
    struct Case {
        const char* reply;
        double height;
    } cases[] = {
        {nullptr, 104},
        {R"({})", 104},
        {R"({"func": {}})", 104},
        {R"({"func": {"total": 0}})", 104},
        {R"({"func": {"total": 3}})", 104},
        {R"({"func": {"total": 4}})", 208},
        {R"({"func": {"total": 7, "infos": []}})", 208},
        {R"({"func": {"total": 8}})", 312},
        {R"({"func": {"total": "11"}})", 312},
        {R"({"func": {"total": -5}})", 104},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply ? c.reply : "no home data");
        std::optional<FrontPageModel> model;
        if (c.reply) model = platform::fromJson<FrontPageModel>(platform::parseJson(c.reply).value());
        EXPECT_EQ(FrontPageViewController::commandRowHeight(model), c.height);
    }
}

// Home data that names no default community, whose first advert group is empty and that has no
// function block: the stored community, the empty carousel and the empty grid stay as they were.
TEST_F(HomePage, HomeDataShowsOnlyItsFirstAdvertGroupAndOnlyTheCommunityItNames) {
    KZQRule::setCommunityId(3002);
    KZQRule::setCommunityShortName(std::string("金色海岸"));
    KZQRule::setCommunityName(std::string("滨江金色海岸"));
    const Json advertise = Json::array(
        {{{"code", "WPD_HOME_001"}, {"advertisementInfo", Json::array()}},
         {{"code", "WPD_HOME_002"}, {"advertisementInfo", {{{"imageUrl", "http://127.0.0.1/second.png"}}}}}});
    answer(kHomeData, 0, "", {{"advertise", advertise}});
    auto other = FrontPageViewController::create();
    window->setRootViewController(KZQPlainNavgationController::create(other));
    ASSERT_TRUE(
        support::waitUntil([&] { return other->frontpageModel().has_value(); }, "the second home data"));
    window->layoutIfNeeded();

    EXPECT_EQ(KZQRule::communityId(), 3002);
    EXPECT_EQ(KZQRule::communityShortName().value_or(""), "金色海岸");
    EXPECT_EQ(KZQRule::communityName().value_or(""), "滨江金色海岸");
    EXPECT_EQ(other->communityButton()->titleForState(platform::ControlStateNormal), "金色海岸");
    EXPECT_TRUE(other->adCell()->dataArr().empty()) << "a second group is never shown";
    for (const auto& view : other->commandCell()->contentView()->subviews())
        EXPECT_FALSE(std::dynamic_pointer_cast<FrontPageCommandButton>(view)) << "not even 更多服务";
    EXPECT_EQ(other->dataTableView()->rectForRowAtIndexPath({2, 0}).height, 104);
}

TEST_F(HomePage, TheBarTurnsOpaqueOncePastTheCarousel) {
    struct Case {
        double y;
        double shownY;
        bool light;
    } cases[] = {{-40, 0, true},        {0, 0, true},      {136, 136, true},
                 {136.5, 136.5, false}, {400, 400, false}, {-0.5, 0, true}};
    const auto& bar = *page->plainNavigationBar();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        page->dataTableView()->setContentOffset({0, c.y});
        EXPECT_EQ(page->dataTableView()->contentOffset().y, c.shownY);
        EXPECT_EQ(platform::Application::shared().statusBarStyle(),
                  c.light ? platform::StatusBarStyle::lightContent : platform::StatusBarStyle::defaultStyle);
        EXPECT_EQ(bar.imageViewBackground()->alpha(), c.light ? 0 : 1);
        const Color text = c.light ? Color::white() : Color::black();
        EXPECT_EQ(bar.labelTitle()->textColor(), text);
        EXPECT_EQ(page->communityButton()->titleColorForState(platform::ControlStateNormal), text);
        EXPECT_EQ(page->communityButton()->imageForState(platform::ControlStateNormal),
                  platform::Image::named(c.light ? Pictures::kArrowDownNormal : Pictures::kArrowDownBlack));
        EXPECT_EQ(
            page->msgButton()->imageForState(platform::ControlStateNormal),
            platform::Image::named(c.light ? Pictures::kMessageButtonWhite : Pictures::kMessageButtonBlack));
    }
}

TEST_F(HomePage, GridTapsOpenTheirFunctionMoreServicesTheStewardTabAndOthersNothing) {
    const std::size_t functions = kChosenFunctions.size() - 1;
    struct Case {
        int tag;
        int selectedTab;
        std::vector<std::string> opened;
    } cases[] = {
        {-1, 0, {}},
        {static_cast<int>(functions) + 1, 0, {}},
        {1000, 0, {}},
        {static_cast<int>(functions), 1, {}},
        {1, 0, {"steward reports"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        tabs->setSelectedIndex(0);
        opened.clear();
        auto button = platform::Button::create();
        button->setTag(c.tag);
        page->onCommandClick(*button);
        settle();
        EXPECT_EQ(tabs->selectedIndex(), c.selectedTab);
        EXPECT_EQ(opened, c.opened);
        if (!c.opened.empty()) stack(0)->popToRootViewControllerAnimated(false);
    }

    // The tiles themselves: a web function opens its page, "更多服务" the steward tab.
    tabs->setSelectedIndex(0);
    opened.clear();
    window->layoutIfNeeded();
    ASSERT_TRUE(window->tapView(tile("报修工单")));
    settle();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("web 报修工单 http://" + server->host() + "/h5/repairs.html", 0), 0u)
        << opened[0];
    EXPECT_EQ(stack(0)->viewControllers().size(), 2u);
    stack(0)->popToRootViewControllerAnimated(false);
    settle();
    window->layoutIfNeeded();
    ASSERT_TRUE(window->tapView(tile("更多服务")));
    EXPECT_EQ(tabs->selectedIndex(), 1);
}

TEST_F(HomePage, ACommunityChangeIsStoredClearsTheFactsAndChartAndAsksForTheStatisticsAgain) {
    // Through the community choice, as the steward does it; the server fails the new statistics.
    ASSERT_TRUE(window->tapView(page->communityButton()));
    settle();
    auto chooser = std::dynamic_pointer_cast<ChooseCommunityViewController>(stack(0)->topViewController());
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->defaultCommunityID(), 3001);
    ASSERT_TRUE(
        support::waitUntil([&] { return chooser->listArray().size() == 3; }, "the steward's communities"));
    server->server().hookNext(kStatistics, devserver::Hook::answer(2001, "统计失败"));
    const auto before = count(kStatistics);
    ASSERT_TRUE(window->tapViewWithText("金色海岸"));
    ASSERT_TRUE(
        support::waitUntil([&] { return KZQRule::communityId() == 3002; }, "the new community stored"));
    settle();
    EXPECT_EQ(stack(0)->topViewController(), page);
    EXPECT_EQ(KZQRule::communityShortName().value_or(""), "金色海岸");
    EXPECT_EQ(KZQRule::communityName().value_or(""), "滨江金色海岸");
    EXPECT_EQ(page->communityButton()->titleForState(platform::ControlStateNormal), "金色海岸");
    EXPECT_EQ(facts(), (std::vector<std::string>{"0m²", "0户", "0个"}));
    EXPECT_EQ(bars(), 0u);
    EXPECT_EQ(period(), "");
    EXPECT_FALSE(KZQRule::instanceSingleton().staticsticsinfo);
    EXPECT_FALSE(KZQRule::instanceSingleton().questionOption);
    ASSERT_TRUE(support::waitUntil([&] { return count(kStatistics) == before + 1; },
                                   "the statistics asked for again"));
    // The adverts and functions stay those of the home data, which is not asked for again.
    EXPECT_EQ(gridTitles(), kChosenFunctions);
    EXPECT_EQ(count(kHomeData), 1u);

    // The next change brings the new community's facts and its five-option chart.
    CommunityModel community;
    community.communityId = 3002;
    community.shortName = "金色海岸";
    community.communityName = "滨江金色海岸";
    page->onCommunityChange(community);
    ASSERT_TRUE(support::waitUntil([&] { return statisticsShown(); }, "the new community's statistics"));
    EXPECT_EQ(count(kStatistics), before + 2);
    EXPECT_EQ(facts(), (std::vector<std::string>{"0m²", "266户", "120个"})) << "no building area on record";
    EXPECT_EQ(bars(), 5u);
    EXPECT_EQ(period(), "2026-11-01-2026-11-30");
}

// An option label of the chart may be of any length; its column, ten points wide and six lines
// high, shows a few characters. A frame lays out no more than that (a long run without a place to
// break once cost pango seconds a frame), and the next frame lays nothing out again.
TEST_F(HomePage, ALongChartLabelCostsAFrameOnlyWhatItShowsAndOnlyOnce) {
    std::string ideographs;
    while (ideographs.size() < platform::TextLayout::maxLayoutBytes)
        ideographs += "非常满意";
    struct Case {
        const char* name;
        std::string label;
    };
    const Case cases[] = {
        {"letters without a break", std::string(platform::TextLayout::maxLayoutBytes, 'a')},
        {"spaces", std::string(platform::TextLayout::maxLayoutBytes, ' ')},
        {"ideographs", ideographs},
    };
    CommunityModel community;
    community.communityId = 3001;
    community.shortName = "桂花园";
    community.communityName = "绿城桂花园";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Json options = Json::array(
            {{{"optionLabel", c.label}, {"percent", 0.5}}, {{"optionLabel", "满意"}, {"percent", 0.3}}});
        answer(kStatistics, 0, "", {{"questionOption", {{"answerOption", options}}}});
        page->onCommunityChange(community);
        const auto& chart = *page->ratioCell()->ratioView();
        ASSERT_TRUE(support::waitUntil(
            [&] { return !chart.descLabelArray().empty() && chart.descLabelArray()[0] == c.label; },
            "the chart with the long label"));
        // The bars rise first: a percentage moving with its bar is laid out again as it should be.
        ASSERT_TRUE(support::letMotionFinish());
        window->layoutIfNeeded();
        const auto before = platform::TextLayout::work();
        platform::Renderer::render(*window);
        const auto first = platform::TextLayout::work();
        EXPECT_LT(first.characters - before.characters, 3000u) << "not the label's whole text";
        platform::RunLoop::main().advance(platform::Duration(0.1));
        window->layoutIfNeeded();
        platform::Renderer::render(*window);
        EXPECT_EQ(platform::TextLayout::work().layouts, first.layouts)
            << "the first frame's layouts are kept";
    }
}

TEST_F(HomePage, TheUnreadCountSetsTheBadgeAndTheAppBadge) {
    // The fixture steward has unread messages; the count came when the page appeared.
    ASSERT_TRUE(support::waitUntil([&] { return iconBadge() > 0; }, "the unread count"));
    EXPECT_EQ(badge(), std::to_string(iconBadge()));

    struct Case {
        const char* name;
        devserver::Hook hook;
        std::string badge;
        int icon;
    } cases[] = {
        {"12 unread",
         devserver::Hook::answer(0, "", {{"msgCount", {{"notReadCount", 12}, {"msgCount", 20}}}}), "12", 12},
        {"as text", devserver::Hook::answer(0, "", {{"msgCount", {{"notReadCount", "7"}}}}), "7", 7},
        {"none unread", devserver::Hook::answer(0, "", {{"msgCount", {{"notReadCount", 0}}}}), "", 0},
        {"negative", devserver::Hook::answer(0, "", {{"msgCount", {{"notReadCount", -3}}}}), "5", 0},
        {"missing", devserver::Hook::answer(0, "", {{"msgCount", {{"msgCount", 4}}}}), "5", 0},
        {"no counts", devserver::Hook::answer(0, "", Json::object()), "5", 0},
        {"refused", devserver::Hook::answer(2001, "出错了"), "5", 0},
        {"lost", devserver::Hook::raw(502, "text/html", "bad gateway"), "5", 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        page->msgButton()->setBadgeValue("5");
        platform::Application::shared().setApplicationIconBadgeNumber(5);
        server->server().hookNext(kMessageCount, c.hook);
        page->netToGetMessageCount();
        ASSERT_TRUE(support::waitUntil([&] { return iconBadge() != 5; }, "the unread count's answer"));
        EXPECT_EQ(iconBadge(), c.icon);
        EXPECT_EQ(badge(), c.badge);
        letAlertGo();
    }
}

TEST_F(HomePage, TheUnreadCountIsAskedForOnEveryAppearanceAndBackInTheForeground) {
    ASSERT_TRUE(
        support::waitUntil([&] { return count(kMessageCount) == 1; }, "the count at the first appearance"));
    // Back from the message list.
    ASSERT_TRUE(window->tapView(page->msgButton()));
    settle();
    auto list = std::dynamic_pointer_cast<MessageListViewController>(stack(0)->topViewController());
    ASSERT_TRUE(list) << "the message button opens the messages";
    stack(0)->popViewControllerAnimated(false);
    settle();
    ASSERT_TRUE(support::waitUntil([&] { return count(kMessageCount) == 2; }, "the count when shown again"));
    // The app comes back to the foreground while the page shows.
    platform::NotificationCenter::defaultCenter().post(
        platform::Application::willEnterForegroundNotification);
    ASSERT_TRUE(
        support::waitUntil([&] { return count(kMessageCount) == 3; }, "the count back in the foreground"));
    // And when its tab shows again.
    tabs->setSelectedIndex(2);
    settle();
    tabs->setSelectedIndex(0);
    settle();
    ASSERT_TRUE(
        support::waitUntil([&] { return count(kMessageCount) == 4; }, "the count when the tab shows again"));
}

TEST_F(HomePage, ThePushTagsAreRefreshedThreeSecondsAfterThePageLoaded) {
    const char* kTags = "property.steward.pushService.getTags";
    EXPECT_EQ(count(kTags), 0u) << "the sign-in of this fixture registers none";
    platform::RunLoop::main().advance(platform::Duration(3));
    ASSERT_TRUE(support::waitUntil([&] { return !platform::PushClient::shared().currentTags().empty(); },
                                   "the steward's tags at the push service"));
    EXPECT_EQ(count(kTags), 1u);
    EXPECT_EQ(platform::PushClient::shared().currentAlias(), "20001");
    // The refresh names the page's community, so a server that keeps tags per community can
    // answer with that community's.
    std::optional<devserver::LoggedRequest> refresh;
    for (const auto& r : server->server().requestLog())
        if (r.method == kTags) refresh = r;
    ASSERT_TRUE(refresh);
    const auto params =
        platform::parseJson(refresh->fields["params"]).value_or(platform::Json::value_t::discarded);
    EXPECT_EQ(params.value("communityId", platform::Json()), 3001) << refresh->fields["params"];
    EXPECT_TRUE(refresh->signatureValid);
}

TEST_F(HomePage, ANotificationParkedBeforeThePageShowedLandsWhenItAppearsOnce) {
    auto parked = std::make_shared<RemotePushModel>();
    parked->cmd = RemotePushModel::kNativePage;
    parked->bid = "A0004";
    KZQRule::instanceSingleton().remotePushModel = parked;
    // The page shows again: the parked notification lands over it and is no longer parked.
    tabs->setSelectedIndex(2);
    settle();
    tabs->setSelectedIndex(0);
    settle();
    auto landing = std::dynamic_pointer_cast<KZQRemotePushHandler>(page->presentedViewController());
    ASSERT_TRUE(landing) << "the landing of the parked notification";
    EXPECT_EQ(landing->baseViewController()->model().bid, "A0004");
    EXPECT_FALSE(KZQRule::instanceSingleton().remotePushModel);
}
