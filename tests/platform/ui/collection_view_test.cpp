// Collection views: the flow layout's rows (justified, the last row on the same grid, a lone item
// at the left, an item larger than the view), horizontal paging, cells only for the items in
// view and their reuse, and selection by tap.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Window.h"
#include "tests/support/Motion.h"
#include "tests/support/WindowTest.h"

#include <gtest/gtest.h>

#include <map>

using namespace platform;

namespace {

using CollectionViewTest = support::WindowTest;

// Items of given sizes; counts the cells it makes and the ones it gets back from the pool.
struct Items : CollectionViewDataSource, CollectionViewDelegate {
    std::vector<Size> sizes;
    int made = 0;
    int asked = 0;
    std::vector<IndexPath> selected;
    std::optional<double> lineSpacing, itemSpacing;

    int collectionView_numberOfItemsInSection(CollectionView&, int) override { return int(sizes.size()); }
    std::shared_ptr<CollectionViewCell> collectionView_cellForItemAtIndexPath(CollectionView& cv,
                                                                              const IndexPath& ip) override {
        ++asked;
        auto cell = cv.dequeueReusableCellWithReuseIdentifier("item", ip);
        if (cell->tag() == 0) cell->setTag(++made);
        return cell;
    }
    std::optional<Size> collectionView_layout_sizeForItemAtIndexPath(CollectionView&,
                                                                     const IndexPath& ip) override {
        return sizes[std::size_t(ip.item())];
    }
    std::optional<double> collectionView_layout_minimumLineSpacingForSectionAtIndex(CollectionView&,
                                                                                    int) override {
        return lineSpacing;
    }
    std::optional<double> collectionView_layout_minimumInteritemSpacingForSectionAtIndex(CollectionView&,
                                                                                         int) override {
        return itemSpacing;
    }
    void collectionView_didSelectItemAtIndexPath(CollectionView&, const IndexPath& ip) override {
        selected.push_back(ip);
    }
};

std::shared_ptr<CollectionView> makeGrid(const Rect& frame, const std::shared_ptr<Items>& items,
                                         double lineSpacing = 2, double itemSpacing = 0.1) {
    auto layout = CollectionViewFlowLayout::create();
    layout->minimumLineSpacing = lineSpacing;
    layout->minimumInteritemSpacing = itemSpacing;
    auto cv = CollectionView::create(frame, layout);
    cv->setDataSource(items);
    cv->setDelegate(items);
    return cv;
}

} // namespace

TEST_F(CollectionViewTest, FlowLayoutFillsRowsFromTheLeftAndJustifiesFullOnes) {
    struct Case {
        const char* what;
        Size view;
        int count;
        Size item;
        std::vector<Rect> frames; // the first items' frames
        Size content;
    };
    const Case cases[] = {
        // Three 70-point items and 0.1-point spacing in 214 points: the full first row is spread
        // to 2-point gaps, and the second row keeps that grid.
        {"five in three columns",
         {214, 144},
         5,
         {70, 70},
         {{0, 0, 70, 70}, {72, 0, 70, 70}, {144, 0, 70, 70}, {0, 72, 70, 70}, {72, 72, 70, 70}},
         {214, 142}},
        {"four in two columns",
         {142, 144},
         4,
         {70, 70},
         {{0, 0, 70, 70}, {72, 0, 70, 70}, {0, 72, 70, 70}, {72, 72, 70, 70}},
         {142, 142}},
        // A lone row has the gaps a full row of its items would have: two or three pictures
        // never touch.
        {"one row not full keeps the grid of a full one",
         {214, 72},
         2,
         {70, 70},
         {{0, 0, 70, 70}, {72, 0, 70, 70}},
         {214, 70}},
        {"one full row alone is spread like the others",
         {214, 72},
         3,
         {70, 70},
         {{0, 0, 70, 70}, {72, 0, 70, 70}, {144, 0, 70, 70}},
         {214, 70}},
        {"a lone item wider and taller than the view stands at the origin",
         {200, 100},
         1,
         {200, 200},
         {{0, 0, 200, 200}},
         {200, 200}},
        {"nine in three rows",
         {214, 214},
         9,
         {70, 70},
         {{0, 0, 70, 70},
          {72, 0, 70, 70},
          {144, 0, 70, 70},
          {0, 72, 70, 70},
          {72, 72, 70, 70},
          {144, 72, 70, 70},
          {0, 144, 70, 70},
          {72, 144, 70, 70},
          {144, 144, 70, 70}},
         {214, 214}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto items = std::make_shared<Items>();
        items->sizes.assign(std::size_t(c.count), c.item);
        auto cv = makeGrid({0, 0, c.view.width, c.view.height}, items);
        window->addSubview(cv);
        cv->reloadData();
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            Rect f = cv->frameForItemAtIndexPath(IndexPath::forItem(int(i), 0));
            EXPECT_NEAR(f.x, c.frames[i].x, 1e-9) << "item " << i;
            EXPECT_NEAR(f.y, c.frames[i].y, 1e-9) << "item " << i;
            EXPECT_EQ(f.size(), c.frames[i].size()) << "item " << i;
        }
        EXPECT_EQ(cv->contentSize(), c.content);
        // Every item has a cell on screen, the oversized one included.
        EXPECT_EQ(int(cv->visibleCells().size()), c.count);
        cv->removeFromSuperview();
    }
}

TEST_F(CollectionViewTest, HorizontalPagesMakeCellsOnlyForThePagesInViewAndReuseThem) {
    auto items = std::make_shared<Items>();
    items->sizes.assign(12, Size{375, 603});
    auto layout = CollectionViewFlowLayout::create();
    layout->scrollDirection = CollectionViewScrollDirection::horizontal;
    layout->minimumLineSpacing = 0;
    auto cv = CollectionView::create({0, 64, 375, 603}, layout);
    cv->setPagingEnabled(true);
    cv->setDataSource(items);
    cv->setDelegate(items);
    window->addSubview(cv);
    window->layoutIfNeeded();

    EXPECT_EQ(cv->contentSize(), (Size{375 * 12, 603}));
    EXPECT_EQ(cv->frameForItemAtIndexPath(IndexPath::forItem(3, 0)), (Rect{1125, 0, 375, 603}));
    EXPECT_EQ(cv->indexPathsForVisibleItems(), (std::vector<IndexPath>{IndexPath::forItem(0, 0)}));
    EXPECT_EQ(items->made, 1);

    // Swiping page after page: a page that left the view lends its cell to the next.
    for (int page = 1; page < 12; ++page) {
        window->drag({300, 300}, {60, 300}, 4);
        ASSERT_TRUE(support::letMotionFinish());
        EXPECT_EQ(cv->contentOffset(), (Point{375.0 * page, 0}));
    }
    EXPECT_EQ(cv->indexPathsForVisibleItems(), (std::vector<IndexPath>{IndexPath::forItem(11, 0)}));
    EXPECT_LE(items->made, 2) << "cells are reused, not made per page";
    EXPECT_GE(items->asked, 12);

    // Straight to a page.
    cv->scrollToItemAtIndexPath(IndexPath::forItem(2, 0), CollectionViewScrollPosition::left, false);
    EXPECT_EQ(cv->contentOffset(), (Point{750, 0}));
    ASSERT_TRUE(cv->cellForItemAtIndexPath(IndexPath::forItem(2, 0)));
    EXPECT_FALSE(cv->cellForItemAtIndexPath(IndexPath::forItem(3, 0)));
}

TEST_F(CollectionViewTest, ATapSelectsTheItemUnderTheFingerAndAReloadAsksAgain) {
    auto items = std::make_shared<Items>();
    items->sizes.assign(9, Size{70, 70});
    auto cv = makeGrid({10, 100, 214, 214}, items);
    window->addSubview(cv);

    window->tap({10 + 72 + 35, 100 + 72 + 35}); // the middle of item 4
    window->tap({10 + 213, 100 + 1});           // the right edge of the third column
    ASSERT_EQ(items->selected.size(), 2u);
    EXPECT_EQ(items->selected[0], IndexPath::forItem(4, 0));
    EXPECT_EQ(items->selected[1], IndexPath::forItem(2, 0));
    window->tap({10 + 71, 100 + 35}); // between two items: nothing
    EXPECT_EQ(items->selected.size(), 2u);

    items->sizes.resize(2);
    cv->reloadData();
    EXPECT_EQ(cv->numberOfItemsInSection(0), 2);
    EXPECT_EQ(cv->visibleCells().size(), 2u);
    EXPECT_EQ(cv->contentSize(), (Size{214, 70}));
}
