// What a finger does to a table's rows besides tapping: the swipe that reveals "删除" and commits
// the delete, the ways an open row closes, and the edit menu a long press shows.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "tests/support/WindowTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Twenty rows of 60 points; rows from `firstEditable` on may be deleted.
struct RowHandlers : TableViewDataSource, TableViewDelegate {
    // Rows whose index is at least this value may be edited; 0 makes every row editable, while 3
    // keeps rows 0 to 2 fixed.
    int firstEditable = 0;
    // Returned for every row when the table asks whether to show the edit menu, so long presses
    // show nothing until a test turns this on.
    bool menus = false;
    // Returned for every action the table offers, so false leaves the menu with no item it may
    // show.
    bool copies = true;
    // Each log below records delegate calls in order, so tests can compare whole vectors and see
    // both missing and extra calls.
    std::vector<IndexPath> deleted;
    std::vector<IndexPath> selected;
    std::vector<std::string> asked;
    std::vector<std::pair<std::string, IndexPath>> performed;

    int tableView_numberOfRowsInSection(TableView&, int) override { return 20; }
    std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& table,
                                                                   const IndexPath& ip) override {
        // Tries the reuse queue under "row" before creating a cell, and creates it with that same
        // identifier so it can be reused later.
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = TableViewCell::create(TableViewCellStyle::defaultStyle, "row");
        // The label reads "第" + row + "行", for example "第3行" for row 3.
        cell->textLabel()->setText("第" + std::to_string(ip.row) + "行");
        return cell;
    }
    bool tableView_canEditRowAtIndexPath(TableView&, const IndexPath& ip) override {
        return ip.row >= firstEditable;
    }
    void tableView_commitEditingStyle_forRowAtIndexPath(TableView&, TableViewCellEditingStyle style,
                                                        const IndexPath& ip) override {
        // Only the delete style is recorded, so a commit of any other editing style leaves
        // `deleted` unchanged.
        if (style == TableViewCellEditingStyle::deleteStyle) deleted.push_back(ip);
    }
    // Each row is 60 points high, so row 2 starts 120 points into the content, at window y 184
    // below the table's top of 64.
    double tableView_heightForRowAtIndexPath(TableView&, const IndexPath&) override { return 60; }
    void tableView_didSelectRowAtIndexPath(TableView&, const IndexPath& ip) override {
        selected.push_back(ip);
    }
    bool tableView_shouldShowMenuForRowAtIndexPath(TableView&, const IndexPath&) override { return menus; }
    bool tableView_canPerformAction_forRowAtIndexPath(TableView&, const std::string& action,
                                                      const IndexPath&) override {
        // Every queried action is logged, even when `copies` is false, so a test can check which
        // actions the table offers.
        asked.push_back(action);
        return copies;
    }
    void tableView_performAction_forRowAtIndexPath(TableView&, const std::string& action,
                                                   const IndexPath& ip) override {
        performed.emplace_back(action, ip);
    }
};

class TableRowGestures : public support::WindowTest {
  public:
    using support::WindowTest::window;
    // Runs before every test and builds a fresh table with fresh handlers, so no log or flag
    // carries over between tests.
    void SetUp() override {
        support::WindowTest::SetUp();
        rows = std::make_shared<RowHandlers>();
        table = TableView::create({0, 64, 375, 603});
        // The table holds its data source and delegate only as weak pointers, so the `rows` member
        // is what keeps the handlers alive.
        table->setDataSource(std::weak_ptr<TableViewDataSource>(rows));
        table->setDelegate(std::weak_ptr<TableViewDelegate>(rows));
        window->addSubview(table);
        // Laying out here gives the rows frames and cells before any test asks for a row's centre
        // or cell.
        window->layoutIfNeeded();
    }
    void TearDown() override {
        // MenuController::shared() outlives the fixture, so a menu still visible would still be
        // showing in the next test.
        MenuController::shared().hideMenu();
        support::WindowTest::TearDown();
    }
    // The middle of a row on the screen (window coordinates).
    Point rowCentre(int row) {
        // Converting to nullptr gives window coordinates, which include the current scroll offset.
        // At offset 0, row 2 is {0, 184, 375, 60} and its centre is {187.5, 214}.
        Rect r = table->convertRectToView(table->rectForRowAtIndexPath({0, row}), nullptr);
        return r.center();
    }
    void swipe(int row, double dx) {
        Point from = rowCentre(row);
        // The drag is purely horizontal, so it tests the swipe without any vertical movement that
        // could scroll the table.
        window->drag(from, {from.x + dx, from.y});
    }
    // The cell is dereferenced without a check, so this is only called for rows that are on
    // screen.
    double cellX(int row) { return table->cellForRowAtIndexPath({0, row})->frame().x; }
    bool showsDelete() { return window->findViewWithText(TableView::kDeleteTitle) != nullptr; }

    std::shared_ptr<RowHandlers> rows;
    std::shared_ptr<TableView> table;
};

} // namespace

TEST_F(TableRowGestures, ASwipeToTheLeftRevealsDeleteAndItsTapCommitsTheDelete) {
    EXPECT_FALSE(showsDelete());
    swipe(2, -150);
    ASSERT_TRUE(table->isShowingDeleteConfirmation());
    EXPECT_EQ(table->indexPathForSwipedRow(), (IndexPath{0, 2}));
    // An open row's cell shifts left by exactly the button's width; its neighbour stays at x 0.
    EXPECT_EQ(cellX(2), -TableView::kDeleteButtonWidth) << "the row slides aside by the button";
    EXPECT_EQ(cellX(1), 0);
    auto button = window->findViewWithText(TableView::kDeleteTitle);
    ASSERT_TRUE(button);
    // The button sits at the right edge beside row 2: x is 375 minus its width, y is 64 + 2 × 60 =
    // 184, and its height matches the 60-point row.
    EXPECT_EQ(window->visibleRect(*button),
              (Rect{375 - TableView::kDeleteButtonWidth, 64 + 120, TableView::kDeleteButtonWidth, 60}));
    EXPECT_TRUE(rows->selected.empty()) << "a swipe selects nothing";
    EXPECT_TRUE(rows->deleted.empty()) << "nothing is deleted before the tap";

    ASSERT_TRUE(window->tapViewWithText(TableView::kDeleteTitle));
    EXPECT_EQ(rows->deleted, (std::vector<IndexPath>{{0, 2}}));
    EXPECT_FALSE(table->isShowingDeleteConfirmation());
    EXPECT_EQ(cellX(2), 0);
    EXPECT_FALSE(showsDelete());
    EXPECT_TRUE(rows->selected.empty());
}

TEST_F(TableRowGestures, AnOpenRowClosesWithoutDeleting) {
    struct Case {
        const char* what;
        std::function<void(TableRowGestures&)> close;
    };
    const Case cases[] = {
        {"a tap on another row, which it does not select",
         [](TableRowGestures& t) { t.window->tap(t.rowCentre(5)); }},
        {"a tap on the open row itself", [](TableRowGestures& t) { t.window->tap(t.rowCentre(2)); }},
        {"a drag back to the right", [](TableRowGestures& t) { t.swipe(2, 100); }},
        {"a drag back only part of the way", [](TableRowGestures& t) { t.swipe(2, 50); }},
        {"scrolling the table",
         [](TableRowGestures& t) {
             Point from = t.rowCentre(6);
             t.window->drag(from, {from.x, from.y - 120});
         }},
        {"a reload", [](TableRowGestures& t) { t.table->reloadData(); }},
        {"a swipe on another row, which opens instead", [](TableRowGestures& t) { t.swipe(4, -150); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case runs in the same fixture, so selections and scrolling from one case are reset
        // before the next.
        rows->selected.clear();
        // The scrolling case moves the table, and without this reset row 2 would no longer be
        // under rowCentre(2)'s old point.
        table->setContentOffset({0, 0});
        window->layoutIfNeeded();
        swipe(2, -150);
        ASSERT_TRUE(table->isShowingDeleteConfirmation());
        c.close(*this);
        window->layoutIfNeeded();
        // NE rather than an empty path, because the last case leaves row 4 swiped.
        EXPECT_NE(table->indexPathForSwipedRow(), (IndexPath{0, 2}));
        // Checked only when row 2 still has a cell, because a scroll or reload may leave none.
        if (auto cell = table->cellForRowAtIndexPath({0, 2})) {
            EXPECT_EQ(cell->frame().x, 0);
        }
        EXPECT_TRUE(rows->selected.empty()) << "the closing touch selects nothing";
        // Closes whatever is still open, for example row 4 from the last case, so the next case
        // starts with no row open.
        table->hideDeleteConfirmation();
    }
    EXPECT_TRUE(rows->deleted.empty());
    EXPECT_FALSE(showsDelete());
}

TEST_F(TableRowGestures, OnlyALeftSwipePastHalfTheButtonOnAnEditableRowOpensIt) {
    // Makes rows 0 to 2 non-editable, so the last case can swipe row 2.
    rows->firstEditable = 3;
    struct Case {
        const char* what;
        int row;
        double dx;
        double dy;
        bool opens;
    };
    const Case cases[] = {
        {"far enough", 3, -150, 0, true},
        {"just past half the button", 3, -(TableView::kDeleteButtonWidth / 2 + 2), 0, true},
        {"short of half the button", 3, -(TableView::kDeleteButtonWidth / 2 - 4), 0, false},
        {"to the right", 3, 150, 0, false},
        {"more down than across: the table scrolls", 3, -40, 60, false},
        {"a row the data source keeps", 2, -150, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        table->setContentOffset({0, 0});
        window->layoutIfNeeded();
        Point from = rowCentre(c.row);
        window->drag(from, {from.x + c.dx, from.y + c.dy});
        EXPECT_EQ(table->isShowingDeleteConfirmation(), c.opens);
        EXPECT_EQ(showsDelete(), c.opens);
        table->hideDeleteConfirmation();
    }
    // While the table edits, no row swipes.
    table->setEditing(true);
    swipe(4, -150);
    EXPECT_FALSE(table->isShowingDeleteConfirmation());
    EXPECT_TRUE(rows->deleted.empty());
}

TEST_F(TableRowGestures, ALongPressShowsTheEditMenuAboveTheRowAndItsCopyGoesToTheDelegate) {
    rows->menus = true;
    window->longPress(rowCentre(3), Duration(1));
    ASSERT_TRUE(MenuController::shared().isMenuVisible());
    // At least one action must have been asked about, so the loop below cannot pass on an empty
    // log.
    ASSERT_FALSE(rows->asked.empty());
    for (const auto& action : rows->asked)
        EXPECT_EQ(action, "copy") << "a row is no editable text";
    auto item = window->findViewWithText("复制");
    ASSERT_TRUE(item);
    auto menu = MenuController::shared().menuView();
    Rect row = table->convertRectToView(table->rectForRowAtIndexPath({0, 3}), nullptr);
    // The menu's bottom edge lies exactly on row 3's top, at 64 + 3 × 60 = 244.
    EXPECT_EQ(menu->frame().maxY(), row.y) << "the arrow points down at the row";
    EXPECT_NEAR(menu->frame().midX(), row.midX(), 1);
    EXPECT_TRUE(rows->selected.empty()) << "the press selects nothing";
    EXPECT_TRUE(rows->performed.empty());

    ASSERT_TRUE(window->tapViewWithText("复制"));
    EXPECT_EQ(rows->performed, (std::vector<std::pair<std::string, IndexPath>>{{"copy", {0, 3}}}));
    EXPECT_FALSE(MenuController::shared().isMenuVisible());
    EXPECT_TRUE(rows->selected.empty());

    // Any other touch closes it, and goes on to what it touches.
    window->longPress(rowCentre(3), Duration(1));
    ASSERT_TRUE(MenuController::shared().isMenuVisible());
    // This one tap both closes the menu and is delivered to the table, so row 6 gets selected.
    window->tap(rowCentre(6));
    EXPECT_FALSE(MenuController::shared().isMenuVisible());
    EXPECT_EQ(rows->selected, (std::vector<IndexPath>{{0, 6}}));
    EXPECT_EQ(rows->performed.size(), 1u);
}

TEST_F(TableRowGestures, TheMenuGoesBelowWhatHasNoRoomAboveItAndStaysInTheWindow) {
    struct Case {
        const char* what;
        Rect target;
        Rect menu;
    };
    // The menu's total height is its body plus its arrow, the same in every case; only its y and x
    // change.
    const double height = MenuController::kHeight + MenuController::kArrowHeight;
    // The width is 56, centred on the target: for a target of x 100 and width 100, the midpoint
    // 150 gives x 122. With the target at y 30 there is no room above, so the menu goes below it
    // at 30 + 50 = 80. A centred x of 10 − 28 = −18 is moved in to 8, and at the right edge x is
    // 375 − 8 − 56 = 311.
    const Case cases[] = {
        {"room above", {100, 300, 100, 50}, {150 - 28, 300 - height, 56, height}},
        {"under the status bar: below", {100, 30, 100, 50}, {150 - 28, 80, 56, height}},
        {"at the left edge: kept 8 points in", {0, 300, 20, 50}, {8, 300 - height, 56, height}},
        {"at the right edge", {360, 300, 15, 50}, {375 - 8 - 56, 300 - height, 56, height}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MenuController::shared().showMenu(*window, c.target, {{"复制", [] {}}});
        auto menu = MenuController::shared().menuView();
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->frame().y, c.menu.y);
        EXPECT_EQ(menu->frame().height, c.menu.height);
        // x and width are compared within 1 point; y and height must match exactly.
        EXPECT_NEAR(menu->frame().x, c.menu.x, 1);
        EXPECT_NEAR(menu->frame().width, c.menu.width, 1);
    }
    // An empty item list must leave no menu visible, even though the target is the same one that
    // showed a menu above.
    MenuController::shared().showMenu(*window, {100, 300, 100, 50}, {});
    EXPECT_FALSE(MenuController::shared().isMenuVisible()) << "no items, no menu";
}

TEST_F(TableRowGestures, NoMenuWithoutOneForTheRowOrAnActionItOffers) {
    struct Case {
        const char* what;
        bool menus;
        bool copies;
        Duration held;
    };
    const Case cases[] = {
        {"the delegate wants no menu", false, true, Duration(1)},
        {"the delegate offers no action", true, false, Duration(1)},
        {"held too short for a long press", true, true, Duration(0.3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        rows->menus = c.menus;
        rows->copies = c.copies;
        rows->selected.clear();
        // Holding for 0.3 rather than the 1 used elsewhere tests the short-hold case; in every
        // case the touch should end up as a plain tap that selects row 4.
        window->longPress(rowCentre(4), c.held);
        EXPECT_FALSE(MenuController::shared().isMenuVisible());
        EXPECT_EQ(rows->selected, (std::vector<IndexPath>{{0, 4}})) << "the touch was a plain one";
    }
}
