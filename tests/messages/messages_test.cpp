// The message list against the stand-in server: paging, opening and marking read on tap, the edit
// mode's choices, marking read and deleting, and the swipe delete.
#include "tests/core/RoutedScreen.h"
#include "tests/core/SignedInScreenFixture.h"

#include "messages/MessageListViewController.h"
#include "messages/ReadSimpleMsgController.h"
#include "platform/ui/RefreshFooter.h"

#include <unicode/timezone.h>

#include <algorithm>
#include <filesystem>
#include <memory>

using namespace vuvar;
using namespace vuvar::test;
using platform::Json;

namespace {

const char* kList = "property.steward.pushService.findMsgList";
const char* kRead = "property.steward.pushService.alertReceiveStatus";
const char* kDelete = "property.steward.pushService.deleteMsg";

} // namespace

class Messages : public SignedInScreenTest {
  protected:
    void SetUp() override {
        SignedInScreenTest::SetUp();
        PageTargets::shared() = routedScreenTargets();
    }
    void TearDown() override {
        screen.reset();
        SignedInScreenTest::TearDown();
    }
    // The server's own count of unread messages.
    std::int64_t unreadOnServer() {
        Json data;
        EXPECT_TRUE(support::callServer(RequestManager::POST, KZQAPIUrl::urlForBaseMessageNum(),
                                        Json::object(), data));
        return data["msgCount"]["notReadCount"].get<std::int64_t>();
    }

    // Pushes the screen onto a tab's navigation stack, as the home page does, and waits until the
    // first page shows the row with that title.
    void open(std::size_t rows = 10, const std::string& firstTitle = "工单提醒") {
        screen = MessageListViewController::create();
        navigation->pushViewController(screen, false);
        ASSERT_TRUE(
            support::waitUntil([&] { return screen->messageArray().size() == rows && shows(firstTitle); },
                               "the first page with \"" + firstTitle + "\""));
    }
    void settle() { platform::RunLoop::main().advance(platform::ViewController::transitionDuration); }
    int count(const std::string& method) const {
        auto all = methods();
        return static_cast<int>(std::count(all.begin(), all.end(), method));
    }
    // The "msgIds" of the last request of the method.
    Json lastIds(const std::string& method) {
        const auto log = server->server().requestLog();
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->method == method)
                return platform::parseJson(it->fields.at("params"))
                    .value_or(platform::Json::value_t::discarded)
                    .value("msgIds", Json());
        return Json();
    }
    std::vector<std::string> uids() const {
        std::vector<std::string> ids;
        for (const auto& row : screen->messageArray())
            ids.push_back(row.msg ? row.msg->msgUid : "");
        return ids;
    }
    bool isRead(const std::string& uid) const {
        for (const auto& row : screen->messageArray())
            if (row.msg && row.msg->msgUid == uid) return row.msg->read();
        ADD_FAILURE() << "no row " << uid;
        return false;
    }
    void tapRow(int row) { screen->tableView_didSelectRowAtIndexPath(*screen->messageTableView(), {0, row}); }
    void tapButton(const std::shared_ptr<platform::Button>& button) { ASSERT_TRUE(window->tapView(button)); }
    // Waits until the server has seen `n` requests of the method and their replies are in, then
    // lets them apply.
    void waitFor(const std::string& method, int n) { ASSERT_TRUE(SignedInScreenTest::waitFor(method, n)); }

    // The stand-in server with `count` messages for the steward ("n01" titled "消息 1", and on), in
    // place of the fixture's, and the steward signed in there.
    void serveMessages(int count) {
        server.reset();
        messageData = std::make_unique<support::TempDir>("vuvar-messages");
        std::filesystem::copy(devserver::Options{}.dataDir, messageData->path(),
                              std::filesystem::copy_options::recursive);
        Json rows = Json::array();
        for (int i = 1; i <= count; ++i)
            rows.push_back({{"cmd", {{"openType", 2}}},
                            {"msg",
                             {{"msgUid", uidOf(i)},
                              {"msgTitle", "消息 " + std::to_string(i)},
                              {"msgContent", "第" + std::to_string(i) + "条"},
                              {"msgType", 0},
                              {"isRead", 0},
                              {"createTime", 1765500000000 - i * 60000}}}});
        ASSERT_TRUE(
            platform::writeFileAtomically(messageData->path() / "messages.json",
                                          platform::writeJson({{KZQRule::uid().value_or(""), rows}})));
        server = support::DevServer::start(messageData->path());
        KZQAPIUrl::sharedInstance().setRootDomain(server->host());
        support::signInAsSteward();
    }
    static std::string uidOf(int i) { return (i < 10 ? "n0" : "n") + std::to_string(i); }
    // The titles of the table's rows, as its cells show them, top to bottom.
    std::vector<std::string> shownTitles() {
        std::vector<std::string> titles;
        auto table = screen->messageTableView();
        const int rows = table->numberOfRowsInSection(0);
        for (int row = 0; row < rows; ++row) {
            table->scrollToRowAtIndexPath({0, row}, platform::TableViewScrollPosition::middle, false);
            table->layoutIfNeeded();
            auto cell = std::dynamic_pointer_cast<MessageListCell>(table->cellForRowAtIndexPath({0, row}));
            titles.push_back(cell ? cell->titleLabel()->text() : "");
        }
        return titles;
    }

    std::unique_ptr<support::TempDir> messageData; // outlives the server serving it
    std::shared_ptr<MessageListViewController> screen;
};

TEST_F(Messages, ShowsTenAPageAndAppendsTheNext) {
    open();
    EXPECT_EQ(lastIds(kList), Json());
    EXPECT_FALSE(screen->navRightBarButton()->isHidden());
    auto cell =
        std::dynamic_pointer_cast<MessageListCell>(screen->messageTableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->badgeLabel()->text(), "筠");
    EXPECT_FALSE(cell->redSpotView()->isHidden());
    EXPECT_EQ(cell->timeLabel()->text().size(), 5u); // "MM-dd"

    screen->requestDataForNextPageWithCompletionBlock({});
    ASSERT_TRUE(support::waitUntil([&] { return screen->messageArray().size() == 12; }, "the second page"));
    EXPECT_EQ(uids().back(), "m12");
    EXPECT_EQ(count(kList), 2);
}

// A message's time is the server's milliseconds written in the phone's time zone: "缴费通知" was
// sent at 23:40 UTC on 11 December, which is already the 12th in Shanghai.
TEST_F(Messages, TimesAreWrittenInThePhonesTimeZone) {
    std::unique_ptr<icu::TimeZone> saved(icu::TimeZone::createDefault());
    const struct {
        const char* zone;
        const char* row;
        const char* detail;
    } cases[] = {
        {"UTC", "12-11", "2025-12-11 23:40"},
        {"Asia/Shanghai", "12-12", "2025-12-12 07:40"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(c.zone));
        open();
        auto cell = std::dynamic_pointer_cast<MessageListCell>(
            screen->messageTableView()->cellForRowAtIndexPath({0, 1}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->titleLabel()->text(), "缴费通知");
        EXPECT_EQ(cell->timeLabel()->text(), c.row);
        tapRow(1);
        settle();
        auto detail = std::dynamic_pointer_cast<ReadSimpleMsgController>(navigation->topViewController());
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->time(), c.detail);
        waitFor(kRead, count(kRead));
    }
    icu::TimeZone::adoptDefault(saved.release());
}

TEST_F(Messages, TapMarksAnUnreadMessageReadAndOpensIt) {
    open();
    const auto unread = unreadOnServer();
    tapRow(1); // "缴费通知": unread, opens the detail screen
    settle();
    auto detail = std::dynamic_pointer_cast<ReadSimpleMsgController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->contenTitle(), "缴费通知");
    EXPECT_EQ(detail->time().size(), 16u); // "yyyy-MM-dd HH:mm"
    waitFor(kRead, 1);
    EXPECT_EQ(lastIds(kRead), Json{"m02"});
    EXPECT_TRUE(isRead("m02"));
    EXPECT_EQ(unreadOnServer(), unread - 1);

    navigation->popViewControllerAnimated(false);
    tapRow(2); // "商家活动": read already, through the router to its web page
    settle();
    auto page = std::dynamic_pointer_cast<RoutedScreen>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->target, "KZQPlainWebViewController");
    EXPECT_EQ(page->argument["pageUrl"], server->baseUrl() + "/h5/advert.html");
    navigation->popViewControllerAnimated(false);
    tapRow(4); // "访客到访": unread, through the router to the visitor's registration
    waitFor(kRead, 2);
    settle();
    auto registration = std::dynamic_pointer_cast<RoutedScreen>(navigation->topViewController());
    ASSERT_TRUE(registration);
    EXPECT_EQ(registration->target, "VisitServeHandleViewController");
    EXPECT_EQ(registration->argument, 7001);
    EXPECT_EQ(lastIds(kRead), Json{"m05"});
    EXPECT_EQ(count(kRead), 2);
}

TEST_F(Messages, AMessageOfAnUnknownOpenTypeOpensNothingButIsMarkedRead) {
    answer(kList, 0, "",
           {{"infos", Json::array({{{"msg", {{"msgUid", "u5"}, {"msgTitle", "到访"}, {"isRead", 0}}},
                                    {"cmd", {{"openType", 5}, {"command", "P0001"}}}}})}});
    open(1, "到访");
    tapRow(0);
    waitFor(kRead, 1);
    settle();
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(lastIds(kRead), Json{"u5"});
}

TEST_F(Messages, EditModeMarksOnlyChosenUnreadRowsRead) {
    open();
    tapButton(screen->navRightBarButton());
    EXPECT_TRUE(screen->isEditStatu());
    tapRow(0);
    tapRow(1);
    tapRow(1); // chosen twice: not chosen
    tapRow(2); // read already
    tapButton(screen->setReadButton());
    waitFor(kRead, 1);
    EXPECT_EQ(lastIds(kRead), Json{"m01"});
    EXPECT_TRUE(isRead("m01"));
    EXPECT_FALSE(isRead("m02"));
    EXPECT_FALSE(screen->isEditStatu());

    // Only read rows chosen: nothing is sent and edit mode ends.
    tapButton(screen->navRightBarButton());
    tapRow(2);
    tapButton(screen->setReadButton());
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(count(kRead), 1);
    EXPECT_FALSE(screen->isEditStatu());

    // Choose all twice leaves nothing chosen.
    tapButton(screen->navRightBarButton());
    tapButton(screen->selectAllButton());
    EXPECT_EQ(screen->checkListDict().size(), 10u);
    tapButton(screen->selectAllButton());
    EXPECT_TRUE(screen->checkListDict().empty());
}

TEST_F(Messages, DeletesChosenAndSwipedRowsTheServerNames) {
    open();
    tapButton(screen->navRightBarButton());
    tapRow(0);
    tapRow(4);
    tapButton(screen->deleteButton());
    waitFor(kDelete, 1);
    EXPECT_EQ(lastIds(kDelete), (Json{"m01", "m05"}));
    EXPECT_EQ(uids(), (std::vector<std::string>{"m02", "m03", "m04", "m06", "m07", "m08", "m09", "m10"}));
    EXPECT_FALSE(screen->isEditStatu());

    // A reply naming only some of the identifiers removes only those rows.
    tapButton(screen->navRightBarButton());
    tapRow(0);
    tapRow(2);
    answer(kDelete, 0, "", {{"infos", {"m04"}}});
    tapButton(screen->deleteButton());
    waitFor(kDelete, 2);
    EXPECT_EQ(lastIds(kDelete), (Json{"m02", "m04"}));
    EXPECT_EQ(uids(), (std::vector<std::string>{"m02", "m03", "m06", "m07", "m08", "m09", "m10"}));

    screen->tableView_commitEditingStyle_forRowAtIndexPath(
        *screen->messageTableView(), platform::TableViewCellEditingStyle::deleteStyle, {0, 0});
    waitFor(kDelete, 3);
    EXPECT_EQ(lastIds(kDelete), Json{"m02"});
    // Six rows leave the load-more footer's place in view: the first page comes again, with the
    // nine the server has left (the answered reply deleted nothing there).
    ASSERT_TRUE(support::waitUntil([&] { return count(kList) == 2 && screen->messageArray().size() == 9; },
                                   "the first page again"));
    EXPECT_EQ(uids().front(), "m03");
    EXPECT_EQ(uids()[1], "m04");
}

TEST_F(Messages, ASwipeToTheLeftDeletesTheMessageWithItsDeleteButton) {
    open();
    auto table = screen->messageTableView();
    auto swipe = [&](const std::string& title, double dx) {
        auto label = window->findViewWithText(title);
        ASSERT_TRUE(label) << title;
        const platform::Point from = window->visibleRect(*label).center();
        window->drag(from, {from.x + dx, from.y});
    };
    swipe("缴费通知", -150);
    ASSERT_TRUE(table->isShowingDeleteConfirmation());
    EXPECT_EQ(table->indexPathForSwipedRow(), (platform::IndexPath{0, 1}));
    EXPECT_EQ(navigation->topViewController(), screen) << "the swipe opened nothing";
    EXPECT_EQ(count(kRead), 0);
    // Dragged back, it closes and nothing is sent.
    swipe("缴费通知", 120);
    EXPECT_FALSE(table->isShowingDeleteConfirmation());
    EXPECT_EQ(count(kDelete), 0);

    swipe("缴费通知", -150);
    ASSERT_TRUE(window->tapViewWithText(platform::TableView::kDeleteTitle));
    waitFor(kDelete, 1);
    EXPECT_EQ(lastIds(kDelete), Json{"m02"});
    EXPECT_EQ(uids(),
              (std::vector<std::string>{"m01", "m03", "m04", "m05", "m06", "m07", "m08", "m09", "m10"}));
    EXPECT_FALSE(shows("缴费通知"));
    EXPECT_FALSE(table->isShowingDeleteConfirmation());

    // In edit mode no row swipes.
    tapButton(screen->navRightBarButton());
    swipe("工单提醒", -150);
    EXPECT_FALSE(table->isShowingDeleteConfirmation());
}

TEST_F(Messages, AListLeftShortByADeleteBringsTheNextMessagesOrHidesTheFooter) {
    open();
    auto footer = screen->messageTableView()->refreshFooter();
    ASSERT_TRUE(footer);
    EXPECT_FALSE(footer->isHidden()) << "a full page: more may follow";
    tapButton(screen->navRightBarButton());
    for (int row = 0; row < 8; ++row)
        tapRow(row);
    tapButton(screen->deleteButton());
    waitFor(kDelete, 1);
    // Two rows would leave the footer idle under them: the first page comes again, with the two
    // messages that were never shown, and the footer goes as no more follow.
    ASSERT_TRUE(support::waitUntil([&] { return count(kList) == 2 && screen->messageArray().size() == 4; },
                                   "the first page again"));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(uids(), (std::vector<std::string>{"m09", "m10", "m11", "m12"}));
    EXPECT_TRUE(shows("培训通知"));
    EXPECT_TRUE(footer->isHidden());
    EXPECT_FALSE(shows("上拉加载更多"));

    // Deleting from a list the footer already left asks for nothing more.
    screen->tableView_commitEditingStyle_forRowAtIndexPath(
        *screen->messageTableView(), platform::TableViewCellEditingStyle::deleteStyle, {0, 0});
    waitFor(kDelete, 2);
    EXPECT_EQ(count(kList), 2);
    EXPECT_EQ(screen->messageArray().size(), 3u);
}

// Deleting a message moves the later ones up a place on the server; loading more after it shows
// every message the server holds, each once, in its order.
TEST_F(Messages, LoadingMoreAfterADeleteShowsEveryMessageOnceInOrder) {
    struct Case {
        const char* name;
        int messages;
        std::vector<int> deleted; // rows of the first page, swiped one after another
        int pulls;                // load-mores until the footer goes
    };
    const Case cases[] = {
        {"the fourth of twenty", 20, {3}, 1},
        {"the first of twenty", 20, {0}, 1},
        {"the last of the first page of twenty", 20, {9}, 1},
        {"two of twenty-five", 25, {2, 5}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        serveMessages(c.messages);
        open(10, "消息 1");
        std::vector<std::string> expected;
        for (int i = 1; i <= c.messages; ++i)
            expected.push_back("消息 " + std::to_string(i));
        int deletes = 0;
        for (int row : c.deleted) {
            const auto title = shownTitles()[static_cast<std::size_t>(row)];
            std::erase(expected, title);
            screen->tableView_commitEditingStyle_forRowAtIndexPath(
                *screen->messageTableView(), platform::TableViewCellEditingStyle::deleteStyle, {0, row});
            waitFor(kDelete, ++deletes);
        }
        ASSERT_EQ(count(kList), 1) << "the rows left still fill the screen: no first page again";

        auto footer = screen->messageTableView()->refreshFooter();
        for (int pull = 1; pull <= c.pulls; ++pull) {
            SCOPED_TRACE(pull);
            ASSERT_FALSE(footer->isHidden());
            footer->beginRefreshing();
            ASSERT_TRUE(
                support::waitUntil([&] { return !footer->isRefreshing(); }, "the end of the load-more"));
            settle();
        }
        EXPECT_EQ(shownTitles(), expected);
        EXPECT_EQ(screen->listArray().size(), expected.size()) << "the paged base's rows in step";
        EXPECT_TRUE(footer->isHidden()) << "the last page has come";
        screen.reset();
        navigation->popToRootViewControllerAnimated(false);
        settle();
    }
}

// A message deleted while the next page is on its way: the server reads that page after the
// deletion, so its messages start one later than the rows held would say. Every message shows once,
// in order.
TEST_F(Messages, ADeleteWhileTheNextPageIsOnItsWayLosesNoMessage) {
    serveMessages(20);
    open(10, "消息 1");
    std::vector<std::string> expected;
    for (int i = 1; i <= 20; ++i)
        if (i != 4) expected.push_back("消息 " + std::to_string(i));

    server->server().hookNext(kList, devserver::Hook::heldBack());
    auto footer = screen->messageTableView()->refreshFooter();
    ASSERT_FALSE(footer->isHidden());
    footer->beginRefreshing();
    ASSERT_TRUE(support::waitUntil([&] { return server->server().answersHeld() == 1; },
                                   "the next page held at the server"));
    ASSERT_EQ(shownTitles()[3], "消息 4");
    screen->tableView_commitEditingStyle_forRowAtIndexPath(
        *screen->messageTableView(), platform::TableViewCellEditingStyle::deleteStyle, {0, 3});
    ASSERT_TRUE(support::waitUntil([&] { return screen->messageArray().size() == 9; }, "the deletion"));
    server->server().releaseHeld();
    ASSERT_TRUE(support::waitUntil([&] { return !footer->isRefreshing(); }, "the end of the load-more"));
    settle();

    EXPECT_EQ(shownTitles(), expected);
    EXPECT_EQ(screen->listArray().size(), expected.size()) << "the paged base's rows in step";
    EXPECT_TRUE(footer->isHidden()) << "the last page has come";
}

TEST_F(Messages, FailedDeleteKeepsEditModeAndChoices) {
    open();
    tapButton(screen->navRightBarButton());
    tapRow(0);
    answer(kDelete, 1400, "参数错误");
    tapButton(screen->deleteButton());
    waitFor(kDelete, 1);
    EXPECT_TRUE(screen->isEditStatu());
    EXPECT_EQ(screen->messageArray().size(), 10u);
    EXPECT_EQ(screen->checkListDict().at("m01"), true);
}

TEST_F(Messages, EmptyListShowsTheEmptyViewWithoutEdit) {
    answer(kList, 0, "", {{"infos", Json::array()}});
    screen = MessageListViewController::create();
    navigation->pushViewController(screen, false);
    ASSERT_TRUE(support::waitUntil([&] { return shows("这里什么也没有"); }, "the empty view"));
    EXPECT_TRUE(screen->messageArray().empty());
    EXPECT_TRUE(screen->navRightBarButton()->isHidden());
    EXPECT_FALSE(shows("工单提醒"));
}

TEST_F(Messages, DetailOfAnUntitledMessageShowsTheDefaults) {
    answer(kList, 0, "",
           {{"infos",
             Json::array({{{"msg", {{"msgUid", "u4"}, {"msgTitle", ""}, {"msgContent", ""}, {"isRead", 1}}},
                           {"cmd", {{"openType", 2}}}}})}});
    open(1, "无标题");
    // An empty title and content are shown as the defaults.
    EXPECT_EQ(screen->messageArray()[0].msg->msgTitle, "无标题");
    EXPECT_EQ(screen->messageArray()[0].msg->msgContent, "无内容");
    tapRow(0);
    settle();
    auto detail = std::dynamic_pointer_cast<ReadSimpleMsgController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->contenTitle(), "无标题");
    EXPECT_EQ(detail->content(), "无内容");
    EXPECT_TRUE(shows("无内容"));
}

TEST_F(Messages, AnUnreadMessageWithoutAnIdOpensWithoutAsking) {
    answer(kList, 0, "",
           {{"infos", Json::array({
                          {{"msg", {{"msgTitle", "无编号"}, {"msgContent", "内容"}, {"isRead", 0}}},
                           {"cmd", {{"openType", 2}}}},
                          {{"msg", {{"msgUid", ""}, {"msgTitle", "空编号"}, {"isRead", 0}}},
                           {"cmd", {{"openType", 2}}}},
                      })}});
    open(2, "无编号");
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        tapRow(row);
        settle();
        EXPECT_TRUE(std::dynamic_pointer_cast<ReadSimpleMsgController>(navigation->topViewController()));
        navigation->popViewControllerAnimated(false);
    }
    // A request sent by a tap would have reached the server once nothing is in flight.
    ASSERT_TRUE(
        support::waitUntil([] { return platform::HttpClient::shared().inFlight() == 0; }, "no transfer"));
    EXPECT_EQ(count(kRead), 0);
}

// The screen sits on a tab's navigation stack, whose bar the screens draw themselves, so its view
// ends up taller than it was when it loaded: the list, its edit bar and the detail's logo follow
// the final size.
TEST_F(Messages, TheListTheEditBarAndTheDetailLogoFollowTheScreensFinalSize) {
    open();
    window->layoutIfNeeded();
    const auto bounds = screen->view()->bounds();
    ASSERT_EQ(bounds.height, 667) << "the whole phone screen";
    EXPECT_EQ(screen->messageTableView()->frame(), (platform::Rect{0, 64, 375, 603}));
    EXPECT_EQ(screen->bottomView()->frame(), (platform::Rect{0, 618, 375, 49})) << "under the table";

    tapButton(screen->navRightBarButton());
    window->layoutIfNeeded();
    EXPECT_EQ(screen->messageTableView()->frame().maxY(), screen->bottomView()->frame().y)
        << "edit mode shows the whole bar";
    EXPECT_EQ(screen->setReadButton()->frame(), (platform::Rect{90, 0, 142.5, 49}));
    EXPECT_EQ(screen->deleteButton()->frame(), (platform::Rect{232.5, 0, 142.5, 49}));
    // "   全选" starts at the bar's left: its mark at the button's left edge, the title after it.
    const auto mark = screen->selectAllButton()->imageView()->frame();
    EXPECT_EQ(mark.x, 0);
    EXPECT_GE(screen->selectAllButton()->titleLabel()->frame().x, mark.maxX());
    tapButton(screen->navRightBarButton());
    window->layoutIfNeeded();
    EXPECT_EQ(screen->messageTableView()->frame(), (platform::Rect{0, 64, 375, 603}));

    tapRow(1); // opens the detail screen
    settle();
    auto detail = std::dynamic_pointer_cast<ReadSimpleMsgController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    window->layoutIfNeeded();
    EXPECT_EQ(detail->view()->bounds().height, 667);
    const auto logo = detail->logoView()->frame();
    EXPECT_GT(logo.height, 0);
    EXPECT_EQ(logo.maxY(), 667 - 8);
    EXPECT_EQ(logo.midX(), 375 / 2.0);
}

TEST_F(Messages, ARowWithoutItsMessageShowsTheDefaultsAndStaysUnopenable) {
    const Json detailCmd = {{"openType", 2}};
    answer(kList, 0, "",
           {{"infos", Json::array({
                          {{"msg", {{"msgUid", "a1"}, {"msgTitle", "第一条"}, {"msgType", 1}, {"isRead", 1}}},
                           {"cmd", detailCmd}},
                          {{"cmd", detailCmd}}, // the server sent no message with this row
                      })}});
    open(2, "第一条");
    auto cell =
        std::dynamic_pointer_cast<MessageListCell>(screen->messageTableView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->titleLabel()->text(), "无标题");
    EXPECT_EQ(cell->contentLabel()->text(), "无内容");
    EXPECT_TRUE(cell->badgeLabel()->isHidden());
    EXPECT_FALSE(screen->messageArray()[1].msg) << "showing the row made up no message";

    tapRow(1);
    settle();
    EXPECT_EQ(navigation->topViewController(), screen) << "nothing opened";
    EXPECT_EQ(count(kRead), 0);
    tapButton(screen->navRightBarButton());
    tapRow(1);
    tapButton(screen->deleteButton());
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(count(kDelete), 0) << "nothing to delete without a message";
}

// The edit mode's choices belong to messages, not to rows: a refresh that moves rows, drops
// messages or lists new ones changes nothing about which messages the steward chose, and "全选"
// shows whether every listed message is chosen.
TEST_F(Messages, ChoicesFollowTheirMessagesAcrossARefresh) {
    struct Case {
        const char* name;
        std::vector<int> rows; // the rows of the first page tapped (-1: "全选")
        std::vector<std::string> refreshed;
        std::vector<std::string> kept; // chosen after the refresh, in list order
        bool allChosen;
    };
    const Case cases[] = {
        {"RowsMovedAndOneDropped", {1, 4}, {"m05", "m01", "m03"}, {"m05"}, false},
        {"EveryListedOneStillChosen", {0, 4}, {"m05", "m01"}, {"m05", "m01"}, true},
        {"AllChosenThenANewMessageOnTop",
         {-1},
         {"m13", "m01", "m02", "m03", "m04", "m05", "m06", "m07", "m08", "m09", "m10"},
         {"m01", "m02", "m03", "m04", "m05", "m06", "m07", "m08", "m09", "m10"},
         false},
        {"NothingListedAnyMore", {0}, {}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        tapButton(screen->navRightBarButton());
        for (int row : c.rows) {
            if (row < 0)
                tapButton(screen->selectAllButton());
            else
                tapRow(row);
        }
        auto rows = Json::array();
        for (const auto& uid : c.refreshed)
            rows.push_back({{"msg", {{"msgUid", uid}, {"msgTitle", "标题" + uid}, {"isRead", 0}}},
                            {"cmd", {{"openType", 2}}}});
        const int lists = count(kList);
        answer(kList, 0, "", {{"infos", rows}});
        screen->requestDataForUpdatePageWithCompletionBlock({});
        waitFor(kList, lists + 1);
        ASSERT_EQ(uids(), c.refreshed);
        ASSERT_TRUE(screen->isEditStatu());

        std::vector<std::string> chosen;
        for (const auto& [uid, flag] : screen->checkListDict())
            if (flag) chosen.push_back(uid);
        auto sorted = c.kept;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(chosen, sorted);
        EXPECT_EQ(screen->selectAllButton()->isSelected(), c.allChosen);

        // "删除" asks for exactly the chosen messages (answered here, so the server keeps them).
        const int deletes = count(kDelete);
        if (c.kept.empty()) {
            tapButton(screen->deleteButton());
            platform::RunLoop::main().runUntilIdle();
            EXPECT_EQ(count(kDelete), deletes) << "nothing chosen is listed: nothing is sent";
        } else {
            answer(kDelete, 0, "", {{"infos", Json::array()}});
            tapButton(screen->deleteButton());
            waitFor(kDelete, deletes + 1);
            EXPECT_EQ(lastIds(kDelete), Json(c.kept));
        }
        EXPECT_FALSE(screen->isEditStatu());
    }
}

TEST_F(Messages, ANextPageLeavesItsMessagesUnchosenAndAllNoLongerChosen) {
    open();
    tapButton(screen->navRightBarButton());
    tapButton(screen->selectAllButton());
    ASSERT_TRUE(screen->selectAllButton()->isSelected());
    screen->requestDataForNextPageWithCompletionBlock({});
    ASSERT_TRUE(support::waitUntil([&] { return screen->messageArray().size() == 12; }, "the second page"));
    EXPECT_FALSE(screen->selectAllButton()->isSelected()) << "m11 and m12 are not chosen";
    EXPECT_EQ(screen->checkListDict().size(), 10u);

    tapRow(10); // m11
    tapButton(screen->setReadButton());
    waitFor(kRead, 1);
    EXPECT_EQ(lastIds(kRead), (Json{"m01", "m02", "m04", "m05", "m07", "m08", "m09", "m11"}));
    EXPECT_FALSE(isRead("m12"));
}

// A row that showed a message of a known source and is reused for one of another source.
TEST(MessageListCell, ShowsTheBadgeOfKnownSourcesOnly) {
    struct Case {
        std::optional<std::int64_t> type;
        const char* letter; // nullptr: no badge
    };
    const Case cases[] = {{0, "筠"}, {5, nullptr}, {1, "商"}, {std::nullopt, nullptr},
                          {2, "物"}, {-1, nullptr}};
    auto cell = MessageListCell::create("reused");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type ? std::to_string(*c.type) : "none");
        MessageListMsgModel model;
        model.msgType = c.type;
        cell->setModel(&model);
        EXPECT_EQ(cell->badgeLabel()->isHidden(), c.letter == nullptr);
        if (c.letter) {
            EXPECT_EQ(cell->badgeLabel()->text(), c.letter);
        }
    }
}
