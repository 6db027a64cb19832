// The community choice: the list the server gives, the single choice saved as the default before it
// is reported, and the multi choice reported in list order.
#include "tests/core/SignedInScreenFixture.h"

#include "home/ChooseCommunityViewController.h"

#include <algorithm>

using namespace vuvar;
using namespace vuvar::test;
using platform::Json;

namespace {

// kList fetches the steward's communities, and kSetDefault saves a single choice as the default.
const char* kList = "property.steward.communityService.getCommunities";
const char* kSetDefault = "property.steward.staffService.updateDefaultCommunity";

// What the screen reported, with the server methods seen by then.
class Recorder : public ChooseCommunityViewControllerDelegate {
  public:
    // Takes a callback that gives the server methods seen so far, so a report can record what had
    // reached the server at that moment.
    explicit Recorder(std::function<std::vector<std::string>()> methods) : m_methods(std::move(methods)) {}
    // Each single choice appends its communityId and snapshots the methods, which lets a test
    // check that kSetDefault came before the report.
    void onCommunityChange(const CommunityModel& model) override {
        changes.push_back(model.communityId);
        methodsAtReport = m_methods();
    }
    // Each multi-choice report is stored as one list of ids, in the order the screen passes them.
    void onMultiCommunitySelect(const std::vector<CommunityModel>& models) override {
        std::vector<std::int64_t> ids;
        for (const auto& m : models)
            ids.push_back(m.communityId);
        selections.push_back(ids);
    }

    std::vector<std::int64_t> changes;
    std::vector<std::vector<std::int64_t>> selections;
    // Holds the methods seen at the most recent single-choice report and is overwritten on each
    // report.
    std::vector<std::string> methodsAtReport;

  private:
    std::function<std::vector<std::string>()> m_methods;
};

// Builds a model with only its id set, which is all the multi chooser matches its pre-choice
// against.
CommunityModel community(std::int64_t id) {
    CommunityModel m;
    m.communityId = id;
    return m;
}

} // namespace

// Signed-in screen fixture whose Recorder acts as the chooser's delegate.
class CommunityChoice : public SignedInScreenTest {
  protected:
    void SetUp() override {
        SignedInScreenTest::SetUp();
        // The lambda calls methods() at report time, so the recorder sees the request log as it
        // stands at each report.
        recorder = std::make_shared<Recorder>([this] { return methods(); });
    }
    void TearDown() override {
        screen.reset();
        SignedInScreenTest::TearDown();
    }

    // Pushes the screen onto a tab's navigation stack, as the home page does, and waits until the
    // list shows in its table.
    void open(std::shared_ptr<ChooseCommunityViewController> chooser) {
        screen = std::move(chooser);
        screen->setDelegate(recorder);
        // The push is not animated, so only the list load has to be waited for.
        navigation->pushViewController(screen, false);
        // The wait covers both the loaded list and a visible row, so later row lookups find cells.
        ASSERT_TRUE(support::waitUntil([&] { return screen->listArray().size() == 3 && row("诚园"); },
                                       "the three communities in the list"));
    }
    // The screen counts as closed once it is no longer on top of the navigation stack.
    bool isOpen() const { return navigation->topViewController() == screen; }
    // Advances the main run loop by one transition so that a pop started by a choice can finish.
    void settle() { platform::RunLoop::main().advance(platform::ViewController::transitionDuration); }
    // Counts how often a method appears in the request log. The loops use it as a before-and-after
    // difference.
    int count(const std::string& method) const {
        auto all = methods();
        return static_cast<int>(std::count(all.begin(), all.end(), method));
    }
    // The row of this screen's table showing that text, or null.
    std::shared_ptr<ChooseCommunityCell> row(const std::string& text) {
        // Lays out first so that visibleCells matches the current data.
        window->layoutIfNeeded();
        for (const auto& cell : screen->tableView()->visibleCells())
            if (auto row = std::dynamic_pointer_cast<ChooseCommunityCell>(cell);
                row && row->nameLabel()->text() == text)
                return row;
        return nullptr;
    }
    // The check of the row showing that text.
    bool checked(const std::string& text) {
        if (auto cell = row(text)) return cell->checkButton()->isSelected();
        // A missing row fails the test, and the false result lets the caller's expectation read it
        // as unchecked.
        ADD_FAILURE() << "no row " << text;
        return false;
    }
    // Taps this screen's row (not a row of a screen under it).
    void tapRow(const std::string& text) {
        auto cell = row(text);
        ASSERT_TRUE(cell) << "no row " << text;
        ASSERT_TRUE(window->tapView(cell)) << text;
        // Runs the work queued by the tap until the loop is idle. Timed transitions still need
        // settle().
        platform::RunLoop::main().runUntilIdle();
    }
    void confirm() {
        // Only a multi chooser with a non-empty list has a confirm button, so a missing button
        // fails here.
        ASSERT_TRUE(screen->confirmButton());
        ASSERT_TRUE(window->tapView(screen->confirmButton()));
        settle();
    }

    std::shared_ptr<Recorder> recorder;
    std::shared_ptr<ChooseCommunityViewController> screen;
};

// Default 3002 checks the middle row, 金色海岸, and the single chooser has no confirm button. The list
// request asks for page "1" with pageSize 99999, so one page holds every community.
TEST_F(CommunityChoice, ListsTheStewardsCommunitiesWithTheCurrentOneChecked) {
    auto chooser = ChooseCommunityViewController::create();
    chooser->setDefaultCommunityID(3002);
    open(chooser);
    EXPECT_TRUE(shows("小区选择"));
    EXPECT_FALSE(screen->confirmButton());
    EXPECT_FALSE(checked("桂花园"));
    EXPECT_TRUE(checked("金色海岸"));
    EXPECT_FALSE(checked("诚园"));
    auto log = server->server().requestLog();
    auto params = platform::parseJson(log.back().fields["params"]).value_or(Json());
    EXPECT_EQ(log.back().method, kList);
    EXPECT_EQ(params["pageSize"], 99999);
    EXPECT_EQ(params["pageIndex"], "1");
}

// Picking 诚园 (3003) saves it as the default. The recorder's snapshot shows kSetDefault as the last
// method before the report, and then the screen closes.
TEST_F(CommunityChoice, SingleChoiceIsSavedOnTheServerBeforeItIsReported) {
    auto chooser = ChooseCommunityViewController::create();
    chooser->setDefaultCommunityID(3001);
    open(chooser);
    tapRow("诚园");
    // The report follows the server's reply, so it is awaited rather than expected right after the
    // tap.
    ASSERT_TRUE(support::waitUntil([&] { return !recorder->changes.empty(); }, "the reported choice"));
    settle();
    EXPECT_EQ(recorder->changes, std::vector<std::int64_t>{3003});
    ASSERT_FALSE(recorder->methodsAtReport.empty());
    EXPECT_EQ(recorder->methodsAtReport.back(), kSetDefault);
    auto log = server->server().requestLog();
    EXPECT_EQ(platform::parseJson(log.back().fields["params"]).value_or(Json())["communityId"], 3003);
    EXPECT_FALSE(isOpen());
}

// Each case opens a fresh chooser with 3001 as the default. Tapping the current community reports
// nothing, calls nothing and closes the screen. A save refused with code 2001 shows the server's
// message, reports nothing and stays open. With setDefault off, 3002 is reported without calling
// the server.
TEST_F(CommunityChoice, SingleChoiceOutcomes) {
    struct Case {
        const char* name;
        const char* row;
        bool setDefault;
        int serverCode; // -1: the server is not hooked
        std::vector<std::int64_t> reported;
        int setDefaultCalls;
        bool staysOpen;
        const char* shown; // what the screen shows once the outcome is in; nullptr: nothing to wait for
    };
    const Case cases[] = {
        {"current community", "桂花园", true, -1, {}, 0, false, nullptr},
        {"server refuses", "金色海岸", true, 2001, {}, 1, true, "不可以"},
        {"not saved on the server", "金色海岸", false, -1, {3002}, 0, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The changes and the call count are reset at the start of each case because the recorder
        // and the request log carry over between cases.
        recorder->changes.clear();
        const int before = count(kSetDefault);
        auto chooser = ChooseCommunityViewController::create();
        chooser->setDefaultCommunityID(3001);
        chooser->setSetDefault(c.setDefault);
        open(chooser);
        // The hook is set after open so that the list request is unaffected and only the save
        // answers with the case's code.
        if (c.serverCode >= 0) answer(kSetDefault, c.serverCode, "不可以");
        tapRow(c.row);
        if (c.shown) {
            ASSERT_TRUE(
                support::waitUntil([&] { return shows(c.shown); }, std::string("\"") + c.shown + "\""));
        }
        settle();
        EXPECT_EQ(recorder->changes, c.reported);
        EXPECT_EQ(count(kSetDefault) - before, c.setDefaultCalls);
        EXPECT_EQ(isOpen(), c.staysOpen);
        // The alert is dismissed and in-flight requests are checked, so that nothing from one case
        // reaches the next.
        letAlertGo();
        EXPECT_FALSE(ZIZAlertView::loadAlertView()->isShowingAlert()) << "nothing left over the next case";
        EXPECT_EQ(platform::HttpClient::shared().inFlight(), 0u) << "no reply still to come";
    }
}

// On a tab's navigation stack the screen ends up taller than it was when it loaded; the list
// reaches the bottom of the final size.
TEST_F(CommunityChoice, TheListFillsTheScreenUnderTheBar) {
    // Frame 0, 64, 375, 603 means the table starts under the 64-point bar and runs to 667, the
    // full height after the push.
    open(ChooseCommunityViewController::create());
    window->layoutIfNeeded();
    ASSERT_EQ(screen->view()->bounds().height, 667) << "the whole phone screen";
    EXPECT_EQ(screen->tableView()->frame(), (platform::Rect{0, 64, 375, 603}));
}

// The pre-choice of 3002 and 4999 is matched against the list by id, so only the middle row starts
// checked. Checking all three rows checks select-all, and unchecking one clears it. Confirm then
// reports 3001 and 3003 in list order without saving a default.
TEST_F(CommunityChoice, MultiChoiceStartsFromTheListedPreChoiceAndReportsInListOrder) {
    auto chooser = ChooseCommunityViewController::createMuiltiSelection();
    // 4999 is no longer in the list.
    chooser->setDefaultCommunities({community(3002), community(4999)});
    open(chooser);
    EXPECT_TRUE(shows("全部小区"));
    EXPECT_EQ(screen->selectionArray(), (std::vector<bool>{false, true, false}));
    EXPECT_FALSE(screen->selectAllCell()->checkButton()->isSelected());
    EXPECT_TRUE(checked("金色海岸"));

    tapRow("诚园");
    tapRow("桂花园");
    EXPECT_TRUE(screen->selectAllCell()->checkButton()->isSelected());
    tapRow("金色海岸");
    EXPECT_FALSE(screen->selectAllCell()->checkButton()->isSelected());
    EXPECT_EQ(count(kSetDefault), 0);
    confirm();
    ASSERT_EQ(recorder->selections.size(), 1u);
    EXPECT_EQ(recorder->selections[0], (std::vector<std::int64_t>{3001, 3003}));
    EXPECT_FALSE(isOpen());
}

// Select-all toggles every row. Confirming with nothing checked reports nothing and keeps the
// screen open, while confirming after select-all again reports all three ids.
TEST_F(CommunityChoice, SelectAllChecksEverythingAndNothingCheckedReportsNothing) {
    auto chooser = ChooseCommunityViewController::createMuiltiSelection();
    chooser->setDefaultCommunities({community(3001)});
    open(chooser);

    tapRow("全部小区");
    EXPECT_EQ(screen->selectionArray(), (std::vector<bool>{true, true, true}));
    EXPECT_TRUE(checked("诚园"));
    tapRow("全部小区");
    EXPECT_EQ(screen->selectionArray(), (std::vector<bool>{false, false, false}));
    confirm();
    EXPECT_TRUE(recorder->selections.empty());
    EXPECT_TRUE(isOpen());

    tapRow("全部小区");
    confirm();
    ASSERT_EQ(recorder->selections.size(), 1u);
    EXPECT_EQ(recorder->selections[0], (std::vector<std::int64_t>{3001, 3002, 3003}));
}

// A refresh drops the taps made since opening and restores the pre-choice 3003. An empty list
// reply leaves only the select-all row, with no selection and no confirm button.
TEST_F(CommunityChoice, MultiChoiceRefreshReturnsToThePreChoiceAndAnEmptyListOffersNoConfirm) {
    auto chooser = ChooseCommunityViewController::createMuiltiSelection();
    chooser->setDefaultCommunities({community(3003)});
    open(chooser);
    tapRow("桂花园");
    EXPECT_EQ(screen->selectionArray(), (std::vector<bool>{true, false, true}));

    // Refreshes through the screen's own completion hook and waits for the hook to run.
    auto refresh = [&] {
        bool done = false;
        screen->requestDataForUpdatePageWithCompletionBlock([&] { done = true; });
        ASSERT_TRUE(support::waitUntil([&] { return done; }, "the refreshed list"));
    };
    refresh();
    EXPECT_EQ(screen->selectionArray(), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(screen->confirmButton());

    // From this point the list method answers with an empty infos array.
    answer(kList, 0, "", {{"infos", Json::array()}});
    refresh();
    EXPECT_TRUE(screen->selectionArray().empty());
    EXPECT_FALSE(screen->confirmButton());
    EXPECT_TRUE(shows("全部小区"));
    EXPECT_FALSE(shows("诚园"));
}
