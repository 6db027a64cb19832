// The steward and query tabs in the app's own tab bar, against the stand-in server: the module
// lists, the ticks that choose functions for the home page, the home page showing the choice, and
// each tab's list ending above the tab bar.
#include "HomeFixture.h"

#include "core/KZQToastLoadingView.h"
#include "home/StewardlListItemCell.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TableView.h"

#include <algorithm>
#include <functional>
#include <optional>

using namespace vuvar;
using namespace vuvar::test;
using platform::Json;

namespace {

// The steward module as the fixture lists it, and which of its functions start ticked.
const std::vector<std::string> kStewardFunctions = {"报修工单", "管家报告", "管理公示", "家园视窗",
                                                    "直播室",   "扫一扫",   "访客登记", "缴费账单"};

} // namespace

class StewardTabs : public SignedInTabsTest {
  protected:
    void SetUp() override {
        SignedInTabsTest::SetUp();
        steward = std::dynamic_pointer_cast<StewardViewController>(tabs->stewardVC());
        ASSERT_TRUE(steward);
    }
    void TearDown() override {
        steward.reset();
        SignedInTabsTest::TearDown();
    }

    void showSteward() {
        tabs->setSelectedIndex(1);
        settle();
        ASSERT_TRUE(support::waitUntil([&] { return steward->configDataArray().size() == 8; },
                                       "the steward functions"));
        window->layoutIfNeeded();
    }
    // The shown row of the function with that name.
    std::shared_ptr<StewardlListItemCell> row(ModuleFunctionsViewController& screen,
                                              const std::string& name) {
        window->layoutIfNeeded();
        for (const auto& cell : screen.dataTableView()->visibleCells())
            if (auto item = std::dynamic_pointer_cast<StewardlListItemCell>(cell);
                item && item->mainTitle()->text() == name)
                return item;
        return nullptr;
    }
    bool ticked(const std::string& name) {
        auto cell = row(*steward, name);
        EXPECT_TRUE(cell) << "no row " << name;
        return cell && cell->selectButton()->isSelected();
    }
    // The names of the functions the steward tab handed to the home page (none: nothing handed).
    std::optional<std::vector<std::string>> handed() const {
        const auto& chosen = KZQRule::instanceSingleton().configFuncArray;
        if (!chosen) return std::nullopt;
        std::vector<std::string> names;
        for (const auto& function : *chosen)
            names.push_back(function.funcName);
        return names;
    }
    std::shared_ptr<StewardViewController> steward;
};

TEST_F(StewardTabs, TheStewardTabListsItsModuleInOnePageWithTheChosenFunctionsTicked) {
    showSteward();
    const Json params = lastParams(kModule);
    EXPECT_EQ(params["moduleCode"], "WPD_GJ_GJ");
    EXPECT_EQ(params["iconSize"], 3);
    EXPECT_EQ(params["pageSize"], 999);
    EXPECT_EQ(params["pageIndex"], "1");
    EXPECT_EQ(steward->plainNavigationBar()->labelTitle()->text(), "管家");
    EXPECT_FALSE(steward->plainNavigationBar()->btnLeft());
    const std::vector<std::string> chosen = {"报修工单", "管家报告", "管理公示", "直播室", "访客登记"};
    for (const auto& name : kStewardFunctions) {
        SCOPED_TRACE(name);
        auto cell = row(*steward, name);
        ASSERT_TRUE(cell);
        EXPECT_FALSE(cell->selectButton()->isHidden());
        EXPECT_EQ(cell->selectButton()->isSelected(), std::count(chosen.begin(), chosen.end(), name) == 1);
        EXPECT_EQ(cell->frame().height, 70);
    }
    EXPECT_EQ(row(*steward, "缴费账单")->subTitle()->text(), "") << "a function without a subtitle";
    EXPECT_EQ(row(*steward, "报修工单")->subTitle()->text(), "业主报修，随时派单");
}

TEST_F(StewardTabs, TheQueryTabListsItsModuleTenAtATimeWithoutTicks) {
    auto find = std::dynamic_pointer_cast<FindViewController>(tabs->findVC());
    ASSERT_TRUE(find);
    tabs->setSelectedIndex(2);
    settle();
    ASSERT_TRUE(
        support::waitUntil([&] { return find->listArray().size() == 10; }, "the first ten query functions"));
    EXPECT_EQ(lastParams(kModule)["moduleCode"], "WPD_CX_CX");
    EXPECT_EQ(lastParams(kModule)["iconSize"], 3);
    EXPECT_EQ(lastParams(kModule)["pageSize"], 10);
    EXPECT_EQ(find->plainNavigationBar()->labelTitle()->text(), "查询");
    auto cell = row(*find, "公共问询");
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->selectButton()->isHidden());
    EXPECT_EQ(cell->accessoryType(), platform::TableViewCellAccessoryType::disclosureIndicator);
    find->requestDataForNextPageWithCompletionBlock({});
    ASSERT_TRUE(
        support::waitUntil([&] { return find->listArray().size() == 11; }, "the last query function"));
    EXPECT_EQ(lastParams(kModule)["pageIndex"], "2");

    // A row opens its function through the router.
    window->layoutIfNeeded();
    auto report = row(*find, "管家报告");
    ASSERT_TRUE(report);
    ASSERT_TRUE(window->tapView(report));
    settle();
    EXPECT_EQ(opened, std::vector<std::string>{"steward reports"});
}

TEST_F(StewardTabs, ATickSavesTheChoiceAndOnlyItsSuccessMarksTheFunctionAndHandsTheChoiceOn) {
    showSteward();
    struct Case {
        const char* name;
        std::optional<devserver::Hook> hook;
        std::int64_t sent;
        bool tickedAfter;
        std::optional<std::vector<std::string>> handedAfter;
        // What the toast says of a failure.
        const char* failure;
    } cases[] = {
        {"家园视窗", std::nullopt, 1, true,
         std::vector<std::string>{"报修工单", "管家报告", "管理公示", "家园视窗", "直播室", "访客登记"},
         nullptr},
        {"报修工单", std::nullopt, 0, false,
         std::vector<std::string>{"管家报告", "管理公示", "家园视窗", "直播室", "访客登记"}, nullptr},
        {"扫一扫", devserver::Hook::answer(2001, "保存失败"), 1, false, std::nullopt, "保存失败"},
        {"直播室", devserver::Hook::raw(502, "text/html", "bad gateway"), 0, true, std::nullopt,
         KZQToastLoadingView::kNetErrorText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KZQRule::instanceSingleton().configFuncArray.reset();
        const bool before = ticked(c.name);
        if (c.hook) server->server().hookNext(kSaveChoice, *c.hook);
        const auto sent = count(kSaveChoice);
        auto cell = row(*steward, c.name);
        ASSERT_TRUE(cell);
        ASSERT_TRUE(window->tapView(cell->selectButton()));
        EXPECT_EQ(cell->selectButton()->isSelected(), before) << "the tick waits for the server";
        ASSERT_TRUE(
            support::waitUntil([&] { return count(kSaveChoice) == sent + 1; }, "the choice at the server"));
        const Json params = lastParams(kSaveChoice);
        EXPECT_EQ(params["isChecked"], c.sent);
        EXPECT_TRUE(params["funcCode"].is_string());
        if (c.failure) {
            ASSERT_TRUE(support::waitUntil([&] { return shows(c.failure); },
                                           std::string("the failure ") + c.failure));
        } else {
            ASSERT_TRUE(support::waitUntil([&] { return handed().has_value(); },
                                           "the choice handed to the home page"));
        }
        EXPECT_EQ(ticked(c.name), c.tickedAfter);
        EXPECT_EQ(handed(), c.handedAfter);
        letAlertGo();
    }
}

TEST_F(StewardTabs, AnAnswerAfterARefreshMarksTheFunctionItWasSentFor) {
    showSteward();
    auto cell = row(*steward, "家园视窗");
    ASSERT_TRUE(cell);
    const int tag = cell->selectButton()->tag();
    ASSERT_TRUE(window->tapView(cell->selectButton()));
    // Before the answer can arrive (replies come in on the main loop, which has not run since),
    // the list comes back in a new order, as a pull-to-refresh brings it.
    Json reordered = Json::array();
    for (const auto& function : steward->listArray())
        reordered.insert(reordered.begin(), function);
    steward->setListArray(reordered);
    steward->didListArrayUpdateBlock()(*steward, reordered);
    steward->dataTableView()->reloadData();
    ASSERT_EQ(steward->configDataArray().front().funcName, "缴费账单");
    EXPECT_EQ(steward->configDataArray()[static_cast<std::size_t>(tag)].funcName, "直播室");
    ASSERT_TRUE(support::waitUntil([&] { return handed().has_value(); }, "the answer to the choice"));
    EXPECT_EQ(lastParams(kSaveChoice)["funcCode"], "GJ_WINDOW");
    EXPECT_TRUE(ticked("家园视窗"));
    EXPECT_TRUE(ticked("直播室")) << "the row now at the tapped index keeps its own state";
    EXPECT_FALSE(ticked("扫一扫"));
    EXPECT_EQ(*handed(), (std::vector<std::string>{"访客登记", "直播室", "家园视窗", "管理公示", "管家报告",
                                                   "报修工单"}));
}

TEST_F(StewardTabs, TheHomePageShowsTheChosenFunctionsWhenItShowsAgain) {
    showSteward();
    auto cell = row(*steward, "报修工单");
    ASSERT_TRUE(cell);
    ASSERT_TRUE(window->tapView(cell->selectButton()));
    ASSERT_TRUE(support::waitUntil([&] { return handed().has_value(); }, "the choice saved"));
    auto unchosen = row(*steward, "扫一扫");
    ASSERT_TRUE(unchosen);
    KZQRule::instanceSingleton().configFuncArray.reset();
    ASSERT_TRUE(window->tapView(unchosen->selectButton()));
    ASSERT_TRUE(support::waitUntil([&] { return handed().has_value(); }, "the second choice saved"));
    letAlertGo();

    tabs->setSelectedIndex(0);
    settle();
    EXPECT_EQ(gridTitles(),
              (std::vector<std::string>{"管家报告", "管理公示", "直播室", "扫一扫", "访客登记", "更多服务"}));
    EXPECT_EQ(page->frontpageModel()->func->total, 5);
    EXPECT_FALSE(KZQRule::instanceSingleton().configFuncArray) << "taken by the home page";
    window->layoutIfNeeded();
    EXPECT_EQ(page->dataTableView()->rectForRowAtIndexPath({2, 0}).height, 208);

    // The server keeps the choice: the next home data brings it too.
    Json data;
    ASSERT_TRUE(support::callServer(RequestManager::GET, KZQAPIUrl::urlForMainPage(),
                                    {{"iconSize", 2}, {"appId", 2}}, data));
    EXPECT_EQ(data["func"]["total"], 5);
}

// In each tab a list's last row comes whole above the tab bar once the list is dragged to its end
// (the query tab's second page, which the drag brings, included), and stays there when the drag's
// motion has settled: what the list shows ends at the bar's top. The steward tab's eight rows of 70
// points are 6.2 points more than the 554 between the navigation bar and the tab bar, so scrolled
// to its start the list's last row reaches that far under the bar, as a phone's list does under
// its bar; a drag shows it whole.
TEST_F(StewardTabs, EachTabsListEndsWithItsLastRowAboveTheTabBar) {
    // The list of a tab's screen: the first table in its view.
    std::function<std::shared_ptr<platform::TableView>(const std::shared_ptr<platform::View>&)> tableIn =
        [&](const std::shared_ptr<platform::View>& view) -> std::shared_ptr<platform::TableView> {
        if (auto table = std::dynamic_pointer_cast<platform::TableView>(view)) return table;
        for (const auto& child : view->subviews())
            if (auto table = tableIn(child)) return table;
        return nullptr;
    };
    auto lastRow = [](const platform::TableView& table) -> std::optional<platform::IndexPath> {
        for (int section = table.numberOfSections() - 1; section >= 0; --section)
            if (const int rows = table.numberOfRowsInSection(section); rows > 0)
                return platform::IndexPath{section, rows - 1};
        return std::nullopt;
    };
    auto rows = [](const platform::TableView& table) {
        int all = 0;
        for (int section = 0; section < table.numberOfSections(); ++section)
            all += table.numberOfRowsInSection(section);
        return all;
    };
    const struct {
        const char* tab;
        int index;
        int rowsAtLeast; // the list has come
    } cases[] = {{"首页", 0, 3}, {"管家", 1, 8}, {"查询", 2, 10}, {"我的", 3, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        window->layoutIfNeeded();
        ASSERT_TRUE(window->tapView(tabs->tabBar().itemView(c.index)));
        settle();
        auto table = tableIn(tabs->selectedViewController()->view());
        ASSERT_TRUE(table);
        ASSERT_TRUE(support::waitUntil(
            [&] {
                table->layoutIfNeeded();
                return rows(*table) >= c.rowsAtLeast && platform::HttpClient::shared().inFlight() == 0;
            },
            "the tab's list"));
        window->layoutIfNeeded();
        const platform::Rect bar = tabs->tabBar().convertRectToView(tabs->tabBar().bounds(), nullptr);
        // Dragged up until a drag brings no more rows, each drag's motion let settle.
        for (int before = -1; before != rows(*table);) {
            before = rows(*table);
            window->drag({187, 450}, {187, 150});
            platform::RunLoop::main().advance(std::chrono::seconds(3));
            ASSERT_TRUE(support::waitUntil([] { return platform::HttpClient::shared().inFlight() == 0; },
                                           "the next page"));
            platform::RunLoop::main().advance(std::chrono::seconds(3));
            window->layoutIfNeeded();
        }
        const auto last = lastRow(*table);
        ASSERT_TRUE(last);
        const platform::Rect row = table->convertRectToView(table->rectForRowAtIndexPath(*last), nullptr);
        const platform::Rect shown = table->convertRectToView(table->bounds(), nullptr);
        EXPECT_LE(row.maxY(), bar.y + 0.5)
            << "the last row ends at " << row.maxY() << ", the tab bar begins at " << bar.y;
        EXPECT_GE(row.y, shown.y) << "the last row is in sight";
    }
}
