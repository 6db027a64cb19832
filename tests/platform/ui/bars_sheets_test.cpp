// The toolbar of a navigation stack, space items on bars, the action sheet and the download ring.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/CircularProgressView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"
#include "tests/support/WindowTest.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

using BarsSheetsTest = support::WindowTest;

// Records, in order, each button index the sheet reports as clicked and as dismissed with.
struct SheetLog : ActionSheetDelegate {
    std::vector<int> clicked;
    std::vector<int> dismissed;
    void actionSheet_clickedButtonAtIndex(ActionSheet&, int i) override { clicked.push_back(i); }
    void actionSheet_didDismissWithButtonIndex(ActionSheet&, int i) override { dismissed.push_back(i); }
};

} // namespace

TEST_F(BarsSheetsTest, AStacksToolbarShowsTheTopScreensItemsWithFlexibleRoomBetweenThem) {
    auto root = ViewController::create();
    auto nav = NavigationController::create(root);
    window->setRootViewController(nav);
    window->layoutIfNeeded();
    EXPECT_TRUE(nav->isToolbarHidden());

    int done = 0;
    // The first item has no action; the second counts its taps in done.
    auto preview = BarButtonItem::create("预览", BarButtonItem::Style::done);
    auto doneItem =
        BarButtonItem::create("确定", BarButtonItem::Style::done, [&](BarButtonItem&) { ++done; });
    auto second = ViewController::create();
    second->setToolbarItems(
        {preview, BarButtonItem::createWithSystemItem(BarButtonItem::SystemItem::flexibleSpace), doneItem});
    nav->pushViewController(second, false);
    nav->setToolbarHidden(false);
    // The toolbar is placed along the bottom of the 375 by 667 window, at y = 667 - 44 = 623.
    nav->toolbar().setFrame({0, 667 - 44, 375, 44});
    window->layoutIfNeeded();

    auto& toolbar = nav->toolbar();
    ASSERT_EQ(toolbar.items().size(), 3u);
    auto left = toolbar.buttonForItem(*preview), right = toolbar.buttonForItem(*doneItem);
    ASSERT_TRUE(left && right);
    // Items sit 12 points inside each end: the first starts at x = 12, and the last ends at 375 -
    // 12 = 363.
    EXPECT_EQ(left->frame().x, 12);
    EXPECT_EQ(right->frame().maxX(), 375 - 12) << "the flexible space pushes the last item to the right end";
    EXPECT_TRUE(window->tapViewWithText("确定"));
    EXPECT_EQ(done, 1);
    doneItem->setEnabled(false);
    // The tap still finds the button by its text and returns true, even though the disabled item
    // runs nothing.
    EXPECT_TRUE(window->tapViewWithText("确定"));
    EXPECT_EQ(done, 1) << "a disabled item takes no taps";
    EXPECT_FALSE(toolbar.buttonForItem(*doneItem)->isEnabled());

    // The screen below has no items: back there the toolbar shows none.
    nav->popViewControllerAnimated(false);
    EXPECT_TRUE(toolbar.items().empty());
}

TEST_F(BarsSheetsTest, ANegativeFixedSpaceBringsABarButtonCloserToTheEdge) {
    auto root = ViewController::create();
    auto nav = NavigationController::create(root);
    window->setRootViewController(nav);
    auto trash = BarButtonItem::createWithSystemItem(BarButtonItem::SystemItem::trash);
    root->navigationItem().setRightBarButtonItems({trash});
    window->layoutIfNeeded();
    // The trash item's right edge is first measured on its own. It is measured again below with a
    // fixed space of -8 points before it, and that negative width moves the item 8 points toward
    // the bar's right end.
    double plain = nav->navigationBar().rightViews().front()->frame().maxX();

    auto space = BarButtonItem::createWithSystemItem(BarButtonItem::SystemItem::fixedSpace);
    space->setWidth(-8);
    root->navigationItem().setRightBarButtonItems({space, trash});
    window->layoutIfNeeded();
    ASSERT_EQ(nav->navigationBar().rightViews().size(), 1u) << "a space shows nothing";
    EXPECT_EQ(nav->navigationBar().rightViews().front()->frame().maxX(), plain + 8);
    EXPECT_TRUE(window->findViewWithText("删除"));
}

TEST_F(BarsSheetsTest, ActionSheetButtonsAreNumberedDestructiveFirstAndCancelLast) {
    auto log = std::make_shared<SheetLog>();
    // An empty destructive title gives no destructive button, so its index is -1. The two other
    // titles take indices 0 and 1, and the cancel button comes last at 2.
    auto sheet = ActionSheet::create("", log, "取消", "", {"拍照", "相册"});
    EXPECT_EQ(sheet->numberOfButtons(), 3);
    EXPECT_EQ(sheet->cancelButtonIndex(), 2);
    EXPECT_EQ(sheet->buttonTitleAtIndex(0), "拍照");
    EXPECT_EQ(sheet->destructiveButtonIndex(), -1);

    ASSERT_TRUE(sheet->showInView(window));
    EXPECT_EQ(ActionSheet::visibleActionSheets().size(), 1u);
    // The cancel button is the lowest; the others are stacked above it in order.
    auto camera = window->findViewWithText("拍照"), album = window->findViewWithText("相册"),
         cancel = window->findViewWithText("取消");
    ASSERT_TRUE(camera && album && cancel);
    EXPECT_LT(window->visibleRect(*camera).y, window->visibleRect(*album).y);
    EXPECT_LT(window->visibleRect(*album).y, window->visibleRect(*cancel).y);
    // The cancel button's bottom sits kMargin above the window's 667-point bottom.
    EXPECT_EQ(window->visibleRect(*cancel).maxY(), 667 - ActionSheet::kMargin);

    // Tapping the second other button reports index 1 both as clicked and as dismissed, and the
    // sheet leaves the window.
    EXPECT_TRUE(window->tapViewWithText("相册"));
    EXPECT_EQ(log->clicked, (std::vector<int>{1}));
    EXPECT_EQ(log->dismissed, (std::vector<int>{1}));
    EXPECT_TRUE(ActionSheet::visibleActionSheets().empty());
    EXPECT_FALSE(window->findViewWithText("拍照"));

    // With a destructive title the numbering becomes destructive 0, the other button 1 and cancel
    // 2.
    auto destructive = ActionSheet::create("标题", log, "取消", "删除", {"保存"});
    EXPECT_EQ(destructive->destructiveButtonIndex(), 0);
    EXPECT_EQ(destructive->cancelButtonIndex(), 2);
    destructive->showInView(window);
    EXPECT_TRUE(window->findViewWithText("标题"));
    // clickButtonWithTitle acts like a tap: it reports index 2 to the shared log and dismisses the
    // sheet.
    EXPECT_TRUE(destructive->clickButtonWithTitle("取消"));
    EXPECT_EQ(log->clicked.back(), 2);
    EXPECT_FALSE(destructive->clickButtonWithTitle("取消")) << "a dismissed sheet takes nothing";
}

TEST_F(BarsSheetsTest, TheRingShowsItsPercentageAndLeavesAtTheEnd) {
    auto ring = CircularProgressView::create({0, 0, 100, 100});
    window->addSubview(ring);
    struct Case {
        double progress;
        const char* text;
        bool stays;
    };
    const Case cases[] = {
        {0, "0", true}, {0.004, "0", true}, {0.456, "46", true}, {0.999, "100", true}, {1, "100", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progress);
        ring->setProgress(c.progress);
        EXPECT_EQ(ring->label()->text(), c.text);
        EXPECT_EQ(ring->superview() != nullptr, c.stays);
    }
}
