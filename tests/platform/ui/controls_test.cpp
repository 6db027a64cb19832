// Controls: button states and content layout, target-action, image view animation on the clock,
// the page control.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Window.h"
#include "tests/support/WindowTest.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Adds nothing to support::WindowTest; the tests use the `window` it provides.
class ControlsTest : public support::WindowTest {};

} // namespace

// Only the normal and selected titles are set. Each case checks which of the two currentTitle
// picks for one selected/highlighted/enabled mix, that titleLabel shows the same text, and that a
// title colour set only for the normal state holds in every state.
TEST_F(ControlsTest, ButtonTitlesFallBackToTheNormalState) {
    auto button = Button::create(ButtonType::custom, {0, 0, 100, 44});
    button->setTitle("关注");
    button->setTitle("已关注", ControlStateSelected);
    button->setTitleColor(Color::black());
    struct Case {
        bool selected, highlighted, enabled;
        const char* title;
    };
    const Case cases[] = {
        {false, false, true, "关注"}, {true, false, true, "已关注"},
        {true, true, true, "已关注"}, // selected + highlighted falls back to selected
        {false, true, true, "关注"},  {false, false, false, "关注"},
    };
    // The cases run in sequence on one button, so each case also checks that leaving the previous
    // state updates the label.
    for (const auto& c : cases) {
        button->setSelected(c.selected);
        button->setHighlighted(c.highlighted);
        button->setEnabled(c.enabled);
        EXPECT_EQ(button->currentTitle(), c.title);
        EXPECT_EQ(button->titleLabel()->text(), c.title);
        EXPECT_EQ(button->currentTitleColor(), Color::black());
    }
}

TEST_F(ControlsTest, ButtonActionsRunOnTouchUpInsideOnlyWhenEnabled) {
    auto button = Button::create(ButtonType::system, {50, 50, 100, 44});
    button->setTitle("提交");
    window->addSubview(button);
    std::vector<std::string> events;
    // The handler records whether the button is already highlighted when TouchDown fires, so "down
    // lit" shows that the highlight is set before TouchDown actions run.
    button->addTarget(
        [&](Control& sender) { events.push_back(sender.isHighlighted() ? "down lit" : "down"); },
        ControlEventTouchDown);
    // The returned id is what removeTarget takes further down.
    int id = button->addTarget([&] { events.push_back("up inside"); }, ControlEventTouchUpInside);
    window->tapViewWithText("提交");
    EXPECT_EQ(events, (std::vector<std::string>{"down lit", "up inside"}));
    EXPECT_FALSE(button->isHighlighted());

    // Lifted far away: no action.
    events.clear();
    // The drag starts at (60, 60), inside the frame {50, 50, 100, 44}, and lifts at (360, 600),
    // far outside it, so only TouchDown fires.
    window->drag({60, 60}, {360, 600});
    EXPECT_EQ(events, (std::vector<std::string>{"down lit"}));

    events.clear();
    // A disabled button gets no events at all, not even TouchDown.
    button->setEnabled(false);
    window->tap({60, 60});
    EXPECT_TRUE(events.empty());
    button->setEnabled(true);
    // Only the TouchUpInside target is removed, so the next tap still records "down lit".
    button->removeTarget(id);
    window->tap({60, 60});
    EXPECT_EQ(events, (std::vector<std::string>{"down lit"}));
}

TEST_F(ControlsTest, ButtonEdgeInsetsMoveImageAndTitle) {
    auto button = Button::create(ButtonType::custom, {0, 0, 200, 100});
    button->setImage(Image::withColor(Color::black(), {20, 20}));
    button->setTitle("消息");
    button->layoutIfNeeded();
    Rect image = button->imageView()->frame(), title = button->titleLabel()->frame();
    // In the default layout the image sits directly left of the title, and the pair is centred:
    // the midpoint of image.x and title.maxX is 100, half the 200-point width.
    EXPECT_EQ(image.maxX(), title.x); // side by side
    EXPECT_NEAR((image.x + title.maxX()) / 2, 100, 1e-9);

    // The usual trick: image above the title, both centred.
    button->setImageEdgeInsets({-title.height, 0, 0, -title.width});
    button->setTitleEdgeInsets({0, -image.width, -image.height, 0});
    button->layoutIfNeeded();
    Rect image2 = button->imageView()->frame(), title2 = button->titleLabel()->frame();
    EXPECT_NEAR(image2.midX(), 100, 1e-9);
    EXPECT_NEAR(title2.midX(), 100, 1e-9);
    EXPECT_LT(image2.maxY(), title2.maxY());
    EXPECT_LE(image2.maxY(), title2.y + 1e-9);
}

// One second covers both images, so each shows for 0.5 s. At 0.6 s it shows b. At 1.2 s the second
// cycle is back on a. At 2.2 s both cycles (2 s) are over and it has stopped.
TEST_F(ControlsTest, ImageViewAnimatesOnTheRunLoopClock) {
    auto a = Image::withColor(Color::black(), {1, 1}), b = Image::withColor(Color::white(), {1, 1});
    auto view = ImageView::create(Rect{0, 0, 10, 10});
    view->setImage(a);
    view->setAnimationImages({a, b});
    view->setAnimationDuration(Duration(1));
    view->setAnimationRepeatCount(2);
    view->startAnimating();
    EXPECT_TRUE(view->isAnimating());
    EXPECT_EQ(view->currentImage(), a);
    RunLoop::main().advance(Duration(0.6));
    EXPECT_EQ(view->currentImage(), b);
    RunLoop::main().advance(Duration(0.6));
    EXPECT_EQ(view->currentImage(), a);
    RunLoop::main().advance(Duration(1));
    EXPECT_FALSE(view->isAnimating()); // two cycles are over
    view->startAnimating();
    // stopAnimating right after a restart ends the animation at once.
    view->stopAnimating();
    EXPECT_FALSE(view->isAnimating());
}

// The control spans y 600 to 637 across the full 375-point width. Taps at x = 300 fall right of
// centre and step forward; x = 50 falls left of centre and steps back.
TEST_F(ControlsTest, PageControlStepsPagesByTapAndHidesForASinglePage) {
    auto pages = PageControl::create({0, 600, 375, 37});
    pages->setNumberOfPages(3);
    window->addSubview(pages);
    int changes = 0;
    pages->addTarget([&] { ++changes; }, ControlEventValueChanged);
    window->tap({300, 618});
    EXPECT_EQ(pages->currentPage(), 1);
    window->tap({300, 618});
    RunLoop::main().advance(Duration(1));
    // On the last page a forward tap changes nothing and sends no ValueChanged, so only two
    // changes are counted.
    window->tap({300, 618}); // already on the last page
    EXPECT_EQ(pages->currentPage(), 2);
    EXPECT_EQ(changes, 2);
    window->tap({50, 618});
    EXPECT_EQ(pages->currentPage(), 1);

    pages->setNumberOfPages(1);
    pages->setHidesForSinglePage(true);
    // With one page and hidesForSinglePage set, the control no longer takes touches, and a hit
    // test at its old place returns the window itself.
    EXPECT_EQ(window->hitTest({50, 618}), window);
}
