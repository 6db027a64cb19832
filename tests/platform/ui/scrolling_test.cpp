// Scroll views (drag and paging, delegate order), table views (heights, visible rows only,
// reuse, selection) and the pull-to-refresh header / load-more footer.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/RefreshHeader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "tests/support/Motion.h"
#include "tests/support/WindowTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace platform;

namespace {

// Adds nothing to the base fixture; each test builds its views inside the `window` that
// `support::WindowTest` provides.
class ScrollingTest : public support::WindowTest {};

// Offsets here are whole points; written without decimals.
std::string num(double v) {
    // Rounds half away from zero, so 199.6 logs as "200" and -100.4 as "-100". Expected logs
    // therefore stay fixed when a step lands a fraction off a whole point.
    return std::to_string(std::lround(v));
}

// The calls with the scrolling of each deceleration (one call per frame) told by its last one.
std::vector<std::string> settled(const std::vector<std::string>& calls) {
    // Keeps every call made while dragging, but collapses each run of didScroll between
    // willBeginDecelerating and didEndDecelerating into its last entry. The number of frames then
    // stops mattering: "willBeginDecelerating, didScroll 40, didScroll 10, didScroll 0,
    // didEndDecelerating" becomes "willBeginDecelerating, didScroll 0, didEndDecelerating".
    std::vector<std::string> out;
    bool decelerating = false;
    for (const auto& call : calls) {
        // The first didScroll after willBeginDecelerating is pushed, because `out.back()` is not
        // yet a didScroll. Only the later ones overwrite it.
        if (decelerating && call.starts_with("didScroll") && !out.empty() &&
            out.back().starts_with("didScroll"))
            out.back() = call;
        else
            out.push_back(call);
        // The flag changes after the call is recorded, so the marker calls themselves are always
        // kept.
        if (call == "willBeginDecelerating") decelerating = true;
        if (call == "didEndDecelerating") decelerating = false;
    }
    return out;
}

// Records each scroll callback as one string in call order, and each selected row. Tests compare
// the whole sequence, so adding a log line to any callback changes every expected vector.
struct DelegateLog : TableViewDelegate {
    std::vector<std::string> calls;
    std::vector<IndexPath> selected;
    void scrollViewDidScroll(ScrollView& s) override {
        // Logs x + y so that one number works for both vertical and horizontal scroll views. In
        // these tests one of the two axes is always 0.
        calls.push_back("didScroll " + num(s.contentOffset().y + s.contentOffset().x));
    }
    void scrollViewWillBeginDragging(ScrollView&) override { calls.push_back("willBeginDragging"); }
    void scrollViewWillEndDragging(ScrollView&, Point, Point* target) override {
        // Logs the proposed resting offset, which the scroll view passes in before it settles.
        // With paging on, this is where the snap target shows.
        calls.push_back("willEndDragging -> " + num(target->x + target->y));
    }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        calls.push_back(std::string("didEndDragging ") + (decelerate ? "true" : "false"));
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { calls.push_back("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView&) override { calls.push_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override {
        calls.push_back("didEndScrollingAnimation");
    }

    double tableView_heightForRowAtIndexPath(TableView&, const IndexPath& ip) override {
        // Row 0 is 100 points high and every other row is 44, in every section. For 100 rows this
        // gives a content height of 100 + 99 × 44 = 4456.
        return ip.row == 0 ? 100 : 44;
    }
    void tableView_didSelectRowAtIndexPath(TableView&, const IndexPath& ip) override {
        selected.push_back(ip);
    }
};

// `cellsAsked` counts every request from the table. `cellsMade` counts only the cells that could
// not be dequeued, so good reuse keeps `cellsMade` near one screenful while `cellsAsked` grows.
struct Rows : TableViewDataSource {
    int count = 100;
    int cellsMade = 0;
    int cellsAsked = 0;
    int tableView_numberOfRowsInSection(TableView&, int) override { return count; }
    std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& table,
                                                                   const IndexPath& ip) override {
        ++cellsAsked;
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) {
            ++cellsMade;
            cell = TableViewCell::create(TableViewCellStyle::defaultStyle, "row");
        }
        // The text "第N行" is how tests find and tap a row's cell through the window.
        cell->textLabel()->setText("第" + std::to_string(ip.row) + "行");
        return cell;
    }
};

} // namespace

TEST_F(ScrollingTest, ADragFiresTheDelegateInOrderAndSettlesInsideTheContent) {
    auto scroll = ScrollView::create({0, 0, 375, 400});
    scroll->setContentSize({375, 1000});
    auto log = std::make_shared<DelegateLog>();
    scroll->setDelegate(log);
    window->addSubview(scroll);

    // Four steps of 50 points each move the offset to 200, well under the maximum of 1000 − 400 =
    // 600. The finger stops there, so no deceleration follows.
    window->drag({100, 300}, {100, 100}, 4);
    EXPECT_EQ(log->calls,
              (std::vector<std::string>{"willBeginDragging", "didScroll 50", "didScroll 100", "didScroll 150",
                                        "didScroll 200", "willEndDragging -> 200", "didEndDragging false"}));
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 200}));

    // Pulled past the top, it comes back to rest at the top on release.
    log->calls.clear();
    // The finger moves down 300 points in two steps of 150: 200 → 50 → −100, past the top. The
    // target becomes 0 and the view decelerates back to it.
    scroll->drag({0, 0}, {0, 300}, 2);
    ASSERT_TRUE(support::letMotionFinish());
    EXPECT_EQ(settled(log->calls),
              (std::vector<std::string>{"willBeginDragging", "didScroll 50", "didScroll -100",
                                        "willEndDragging -> 0", "didEndDragging true",
                                        "willBeginDecelerating", "didScroll 0", "didEndDecelerating"}));
    EXPECT_FALSE(scroll->isDragging());

    // Without bouncing the finger cannot take it past the edge.
    scroll->setBounces(false);
    scroll->drag({0, 0}, {0, 300}, 2);
    // With bouncing off, the offset is clamped at 0 instead of going to −100.
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
}

TEST_F(ScrollingTest, PagingSnapsToTheNearestPageOnRelease) {
    auto scroll = ScrollView::create({0, 0, 300, 200});
    scroll->setContentSize({900, 200});
    scroll->setPagingEnabled(true);
    auto log = std::make_shared<DelegateLog>();
    scroll->setDelegate(log);
    window->addSubview(scroll);

    // The pages are 300 wide. A 200-point drag in two steps reaches 100 and then 200, which is
    // past half a page (150), so the view snaps to 300.
    window->drag({250, 100}, {50, 100}, 2);
    ASSERT_TRUE(support::letMotionFinish());
    EXPECT_EQ(scroll->contentOffset(), (Point{300, 0}));
    EXPECT_EQ(settled(log->calls),
              (std::vector<std::string>{"willBeginDragging", "didScroll 100", "didScroll 200",
                                        "willEndDragging -> 300", "didEndDragging true",
                                        "willBeginDecelerating", "didScroll 300", "didEndDecelerating"}));
    // Less than half a page goes back.
    window->drag({250, 100}, {150, 100}, 2);
    ASSERT_TRUE(support::letMotionFinish());
    // 300 + 100 = 400, which is nearer to page 300 than to page 600.
    EXPECT_EQ(scroll->contentOffset(), (Point{300, 0}));
    // A vertical drag does not move a horizontal-only scroll view.
    window->drag({150, 150}, {150, 20}, 2);
    // The content is exactly as tall as the frame (200), so there is no vertical range to move
    // through.
    EXPECT_EQ(scroll->contentOffset(), (Point{300, 0}));
}

TEST_F(ScrollingTest, AnimatedOffsetEndsWithTheScrollingAnimationCallback) {
    auto scroll = ScrollView::create({0, 0, 300, 200});
    scroll->setContentSize({300, 900});
    auto log = std::make_shared<DelegateLog>();
    scroll->setDelegate(log);
    scroll->setContentOffset({0, 120}, true);
    // The delegate is told the final offset at once. The animation's end is reported only after
    // run-loop time passes.
    EXPECT_EQ(log->calls, (std::vector<std::string>{"didScroll 120"}));
    RunLoop::main().advance(Duration(0.3));
    EXPECT_EQ(log->calls.back(), "didEndScrollingAnimation");
}

TEST_F(ScrollingTest, ATableLaysOutOnlyVisibleRowsWithTheDelegatesHeightsAndReusesCells) {
    auto table = TableView::create({0, 0, 375, 400});
    auto rows = std::make_shared<Rows>();
    auto log = std::make_shared<DelegateLog>();
    table->setDataSource(rows);
    table->setDelegate(log);
    window->addSubview(table);
    // Forces the first layout, so that cells are asked for before the counts are checked.
    window->layoutIfNeeded();

    // Row 0 is 100 high, the others 44: rows 0...7 cover the first 400 points.
    EXPECT_EQ(rows->cellsAsked, 8);
    EXPECT_EQ(table->contentSize().height, 100 + 99 * 44);
    // Row 3 starts below row 0 (100 points) and rows 1 and 2 (44 each): 100 + 88 = 188.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 3}), (Rect{0, 100 + 2 * 44, 375, 44}));
    auto cell = table->cellForRowAtIndexPath({0, 3});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->frame(), table->rectForRowAtIndexPath({0, 3}));
    EXPECT_EQ(table->indexPathForCell(cell.get()), (IndexPath{0, 3}));
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 8}), nullptr);

    // Far down, the cells that left are reused.
    table->setContentOffset({0, 2000});
    // Row r ≥ 1 starts at 100 + (r − 1) × 44. The window 2000...2400 holds row 44 (1992) through
    // row 53 (2388), which is 10 rows. Eight cells are reused and two new ones are made.
    window->layoutIfNeeded();
    EXPECT_EQ(rows->cellsMade, 10);
    EXPECT_NE(window->findViewWithText("第50行"), nullptr);
    EXPECT_EQ(window->findViewWithText("第3行"), nullptr);
    EXPECT_EQ(table->visibleCells().size(), 10u);

    // Scrolled through the whole table by a finger, it still made only a screenful or so.
    table->setContentOffset({0, 0});
    for (int i = 0; i < 8; ++i)
        window->drag({100, 380}, {100, 20}, 6);
    // Eight drags of 360 points cover most of the table. One cell beyond the 10 visible ones is
    // allowed.
    EXPECT_LE(rows->cellsMade, 11);
}

TEST_F(ScrollingTest, TappingARowSelectsItAndTellsTheDelegate) {
    auto table = TableView::create({0, 0, 375, 400});
    auto rows = std::make_shared<Rows>();
    auto log = std::make_shared<DelegateLog>();
    table->setDataSource(rows);
    table->setDelegate(log);
    window->addSubview(table);
    // Row 2 lies at y 144...188, inside the table's 400 points, so its cell exists to be tapped.
    EXPECT_TRUE(window->tapViewWithText("第2行"));
    EXPECT_EQ(log->selected, (std::vector<IndexPath>{{0, 2}}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isSelected());
    table->deselectRowAtIndexPath({0, 2}, true);
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2})->isSelected());
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
    // A drag over the rows selects nothing.
    window->drag({100, 300}, {100, 150});
    EXPECT_EQ(log->selected.size(), 1u);
}

TEST_F(ScrollingTest, SectionsHeadersAndScrollToRow) {
    struct Sections : Rows {
        int numberOfSectionsInTableView(TableView&) override { return 3; }
        // Sections 0, 1 and 2 have 4, 5 and 6 rows.
        int tableView_numberOfRowsInSection(TableView&, int s) override { return s + 4; }
        std::string tableView_titleForHeaderInSection(TableView&, int s) override {
            return "分组" + std::to_string(s);
        }
    };
    auto table = TableView::create({0, 0, 375, 300});
    auto rows = std::make_shared<Sections>();
    table->setDataSource(rows);
    auto header = View::create({0, 0, 0, 60});
    table->setTableHeaderView(header);
    window->addSubview(table);
    window->layoutIfNeeded();
    EXPECT_EQ(table->numberOfSections(), 3);
    EXPECT_EQ(table->numberOfRowsInSection(2), 6);
    // Header view, then per section a 22-point title and 44-point rows.
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}).y, 60 + 22 + 4 * 44 + 22);
    EXPECT_NE(window->findViewWithText("分组0"), nullptr);

    table->scrollToRowAtIndexPath({1, 1}, TableViewScrollPosition::top, false);
    // Row {1,1} is at 280 + 44 = 324. The content is 60 + 3 × 22 + 15 × 44 = 786 high, so the
    // maximum offset of 486 allows the row to sit exactly at the top.
    EXPECT_EQ(table->contentOffset().y, table->rectForRowAtIndexPath({1, 1}).y);
    // The plain style pins the current section's title at the top.
    auto pinned = table->headerViewForSection(1);
    ASSERT_NE(pinned, nullptr);
    // The section's own title would lie at 258, above the visible area, so pinning moves it down
    // to the offset.
    EXPECT_EQ(pinned->frame().y, table->contentOffset().y);
}

TEST_F(ScrollingTest, PullingTheHeaderPastItsHeightRefreshesUntilEnded) {
    auto table = TableView::create({0, 0, 375, 600});
    auto rows = std::make_shared<Rows>();
    rows->count = 3;
    table->setDataSource(rows);
    int refreshes = 0;
    table->setRefreshHeader(RefreshHeader::create([&] { ++refreshes; }));
    window->addSubview(table);

    // Not far enough: nothing.
    window->drag({100, 200}, {100, 250}, 5);
    EXPECT_EQ(table->refreshHeader()->state(), RefreshControl::State::idle);
    ASSERT_TRUE(support::letMotionFinish());
    EXPECT_EQ(table->contentOffset().y, 0);

    window->touchDown({100, 200});
    window->touchMove({100, 230});
    // An 80-point pull; the header switches its text to the release prompt while the finger is
    // still down.
    window->touchMove({100, 280});
    EXPECT_NE(window->findViewWithText("释放更新"), nullptr);
    window->touchUp({100, 280});
    EXPECT_TRUE(table->refreshHeader()->isRefreshing());
    EXPECT_EQ(table->contentInset().top, RefreshHeader::kHeight);
    EXPECT_NE(window->findViewWithText("正在刷新..."), nullptr);
    // The inset is set synchronously, but the refresh block waits for the run loop.
    EXPECT_EQ(refreshes, 0); // on the next turn of the run loop
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(refreshes, 1);
    // Let go past the refreshing place, the list springs back to it.
    EXPECT_LT(table->contentOffset().y, -RefreshHeader::kHeight);
    ASSERT_TRUE(support::letMotionFinish());
    EXPECT_EQ(table->contentOffset().y, -RefreshHeader::kHeight);

    table->refreshHeader()->endRefreshing();
    EXPECT_EQ(table->contentInset().top, 0);
    // The model offset jumps to 0 at once. Only `presentationBounds` animates back over
    // `kReturnDuration`.
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_EQ(window->findViewWithText("正在刷新..."), nullptr);
    // The list is drawn going back up to its top.
    RunLoop::main().advance(RefreshHeader::kReturnDuration / 2);
    double shown = table->presentationBounds().y;
    EXPECT_GT(shown, -RefreshHeader::kHeight);
    EXPECT_LT(shown, 0);
    ASSERT_TRUE(support::letMotionFinish());
    EXPECT_EQ(table->presentationBounds().y, 0);
}

TEST_F(ScrollingTest, TheFooterLoadsMoreWhenDraggedIntoViewUntilThereIsNoMore) {
    auto table = TableView::create({0, 0, 375, 400});
    auto rows = std::make_shared<Rows>();
    rows->count = 20; // 100 + 19 x 44 = 936 points
    table->setDataSource(rows);
    int loads = 0;
    table->setRefreshFooter(RefreshFooter::create([&] { ++loads; }));
    window->addSubview(table);
    window->layoutIfNeeded();
    // The footer's height is reserved below the content as a bottom inset, so the maximum offset
    // becomes 936 + 44 − 400 = 580.
    EXPECT_EQ(table->contentInset().bottom, RefreshFooter::kHeight);

    window->drag({100, 380}, {100, 80}, 5); // offset 300: footer not in view
    // The load callback, like the header's refresh, runs only on a turn of the run loop.
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(loads, 0);
    window->drag({100, 380}, {100, 80}, 5); // offset 580 >= 936 + 44 - 400
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(table->refreshFooter()->isRefreshing());
    EXPECT_NE(window->findViewWithText("正在加载..."), nullptr);

    table->refreshFooter()->endRefreshingWithNoMoreData();
    EXPECT_NE(window->findViewWithText("没有更多数据了"), nullptr);
    // In the no-more-data state, dragging the footer into view does not call the loader.
    window->drag({100, 380}, {100, 300}, 5);
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(loads, 1);
    table->refreshFooter()->resetNoMoreData();
    // After the reset, starting a refresh by code also calls the loader on the next turn of the
    // run loop.
    table->refreshFooter()->beginRefreshing();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(loads, 2);
}
