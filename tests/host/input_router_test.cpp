#include "host/InputRouter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using namespace platform;
using vuvar::InputRouter;

namespace {

// A long scrolling page with a button near its top and a text field at the top of the window.
class InputRouterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RunLoop::main().reset();
        RunLoop::main().useManualClock();
        window = Window::create();
        window->makeKeyAndVisible();
        page = ScrollView::create({0, 100, 375, 567});
        page->setContentSize({375, 2000});
        window->addSubview(page);
        button = Button::create(ButtonType::system, {20, 20, 120, 44});
        button->setTitle("Press");
        button->addTarget([this] { ++presses; }, ControlEventTouchUpInside);
        page->addSubview(button);
        field = TextField::create({20, 40, 335, 40});
        window->addSubview(field);
        window->layoutIfNeeded();
    }
    void TearDown() override {
        field->resignFirstResponder();
        Keyboard::shared().reset();
        window.reset();
        RunLoop::main().reset();
        Application::shared().reset();
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<ScrollView> page;
    std::shared_ptr<Button> button;
    std::shared_ptr<TextField> field;
    int presses = 0;
    InputRouter input;
};

TEST_F(InputRouterTest, APressThatBarelyMovesIsATap) {
    const Point onButton{80, 142};
    for (double wander : {0.0, 2.0, 3.5}) {
        presses = 0;
        EXPECT_TRUE(input.press(*window, onButton));
        EXPECT_FALSE(input.move(*window, {onButton.x + wander, onButton.y}));
        EXPECT_TRUE(input.release(*window, {onButton.x + wander, onButton.y}));
        EXPECT_EQ(presses, 1) << wander;
        EXPECT_EQ(page->contentOffset().y, 0) << wander;
    }
}

TEST_F(InputRouterTest, APressThatMovesDragsTheFingerAndScrolls) {
    input.press(*window, {200, 500});
    for (double y = 490; y >= 300; y -= 10)
        EXPECT_TRUE(input.move(*window, {200, y}));
    input.release(*window, {200, 300});
    EXPECT_EQ(presses, 0);
    EXPECT_NEAR(page->contentOffset().y, 200, 1);
    // A release without a press does nothing.
    EXPECT_FALSE(input.release(*window, {200, 300}));
}

TEST_F(InputRouterTest, TheWheelScrollsTheViewUnderThePointerWithinItsContent) {
    input.move(*window, {200, 400});       // the pointer, no button held
    EXPECT_FALSE(input.wheel(*window, 1)); // already at the top: no pull beyond it
    EXPECT_EQ(page->contentOffset().y, 0);
    EXPECT_TRUE(input.wheel(*window, -3));
    EXPECT_DOUBLE_EQ(page->contentOffset().y, 3 * InputRouter::kWheelStep);
    EXPECT_TRUE(input.wheel(*window, 1));
    EXPECT_DOUBLE_EQ(page->contentOffset().y, 2 * InputRouter::kWheelStep);
    EXPECT_TRUE(input.wheel(*window, -100)); // stops at the end of the content
    EXPECT_DOUBLE_EQ(page->contentOffset().y, page->maximumContentOffset().y);
    input.move(*window, {200, 60}); // over the field: nothing to scroll
    EXPECT_FALSE(input.wheel(*window, 1));
}

TEST_F(InputRouterTest, APressOnTheDrawnKeyboardTouchesNothing) {
    ASSERT_TRUE(input.press(*window, {100, 60}));
    input.release(*window, {100, 60});
    ASSERT_TRUE(field->isFirstResponder());
    ASSERT_TRUE(Keyboard::shared().isVisible());
    const Rect keyboard = Keyboard::shared().frame();
    page->setContentOffset({0, 0});
    button->setFrame({20, keyboard.y - 100 + 20, 120, 44}); // under the keyboard, in page coordinates
    window->layoutIfNeeded();
    const Point underKeyboard{80, keyboard.y + 42};
    EXPECT_FALSE(input.press(*window, underKeyboard));
    EXPECT_FALSE(input.release(*window, underKeyboard));
    EXPECT_EQ(presses, 0);
}

TEST_F(InputRouterTest, TypedAndComposedTextGoesToTheFirstResponder) {
    EXPECT_FALSE(input.commit(*window, "a")); // nothing being edited
    EXPECT_FALSE(input.compose(*window, "zh"));
    EXPECT_FALSE(input.isComposing());
    input.press(*window, {100, 60});
    input.release(*window, {100, 60});

    EXPECT_TRUE(input.commit(*window, "ab"));
    EXPECT_TRUE(input.compose(*window, "zhong"));
    EXPECT_TRUE(input.isComposing());
    EXPECT_EQ(field->text(), "abzhong");
    // While composing, Backspace and Enter belong to the input method.
    EXPECT_FALSE(input.backspace(*window));
    EXPECT_FALSE(input.returnKey(*window));
    EXPECT_TRUE(input.commit(*window, "中"));
    EXPECT_FALSE(input.isComposing());
    EXPECT_EQ(field->text(), "ab中");
    EXPECT_TRUE(input.backspace(*window));
    EXPECT_EQ(field->text(), "ab");
    // A dropped composition leaves the text as it was.
    input.compose(*window, "x");
    input.compose(*window, "");
    EXPECT_EQ(field->text(), "ab");
    EXPECT_TRUE(input.returnKey(*window));
}

} // namespace
