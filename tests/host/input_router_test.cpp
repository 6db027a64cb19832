/*
 * Drives an InputRouter with pointer, wheel and text events against a window that holds a tall
 * scroll view with a button inside it and a text field above it. Each test checks what the events
 * did to those views: how many times the button fired, the scroll offset, the field's text and
 * selection, the clipboard and which input has focus. The router's bool answers say whether it
 * took the event. gtest builds a fresh fixture for each test, so no router or view state carries
 * from one test to the next.
 */
#include "host/InputRouter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardView.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tests/support/WindowTest.h"

#include <gtest/gtest.h>

#include <functional>

using namespace platform;
using vuvar::InputRouter;

namespace {

// A long scrolling page with a button near its top and a text field at the top of the window.
class InputRouterTest : public support::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The page begins at window y 100, so its button at page y 20–64 lies at window y 120–164.
        // The field at window y 40–80 lies above the page, so a press at {100, 60} reaches the
        // field and never the page.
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

    std::shared_ptr<ScrollView> page;
    std::shared_ptr<Button> button;
    std::shared_ptr<TextField> field;
    // Counts touch-up-inside events on the button; a test sets it back to 0 before any run it
    // checks.
    int presses = 0;
    InputRouter input;
};

// Releases up to 3.5 points from the press still count as a tap: move declines the motion, the
// release fires the button once, and the page does not scroll.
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

// The finger travels from 500 up to 300, and the offset follows it to about 200. Each move reports
// that it was taken.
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
    // Positive wheel steps scroll toward the top. At offset 0 there is nothing further up, so the
    // call returns false.
    EXPECT_FALSE(input.wheel(*window, 1)); // already at the top: no pull beyond it
    EXPECT_EQ(page->contentOffset().y, 0);
    EXPECT_TRUE(input.wheel(*window, -3));
    EXPECT_DOUBLE_EQ(page->contentOffset().y, 3 * InputRouter::kWheelStep);
    EXPECT_TRUE(input.wheel(*window, 1));
    EXPECT_DOUBLE_EQ(page->contentOffset().y, 2 * InputRouter::kWheelStep);
    // Asking for 100 steps stops at the largest offset the content allows.
    EXPECT_TRUE(input.wheel(*window, -100)); // stops at the end of the content
    EXPECT_DOUBLE_EQ(page->contentOffset().y, page->maximumContentOffset().y);
    input.move(*window, {200, 60}); // over the field: nothing to scroll
    EXPECT_FALSE(input.wheel(*window, 1));
}

TEST_F(InputRouterTest, APressOnTheKeyboardPressesItsKeyNeverWhatIsUnderIt) {
    ASSERT_TRUE(input.press(*window, {100, 60}));
    input.release(*window, {100, 60});
    ASSERT_TRUE(field->isFirstResponder());
    ASSERT_TRUE(Keyboard::shared().isVisible());
    const Rect keyboard = Keyboard::shared().frame();
    page->setContentOffset({0, 0});
    // With the page at offset 0 and placed at window y 100, page y keyboard.y − 100 puts the
    // button's top at window keyboard.y. The button then lies right under the keys, and any press
    // reaching it would raise presses.
    button->setFrame({0, keyboard.y - 100, 375, 200}); // under the keys, in page coordinates
    window->layoutIfNeeded();
    auto keys = Keyboard::shared().view();
    for (const std::string label : {"h", "i"}) {
        auto key = keys->keyLabeled(label);
        ASSERT_TRUE(key) << label;
        // Key frames are in the keyboard view's coordinates. Converting to nullptr gives window
        // coordinates, which is what press expects.
        const Point at = keys->convertPointToView(key->frame.center(), nullptr);
        ASSERT_TRUE(keyboard.contains(at));
        EXPECT_TRUE(input.press(*window, at));
        EXPECT_TRUE(input.release(*window, at));
    }
    EXPECT_EQ(field->text(), "hi");
    EXPECT_EQ(presses, 0);
}

TEST_F(InputRouterTest, TypedAndComposedTextGoesToTheFirstResponder) {
    EXPECT_FALSE(input.commit(*window, "a")); // nothing being edited
    EXPECT_FALSE(input.compose(*window, "zh"));
    EXPECT_FALSE(input.isComposing());
    input.press(*window, {100, 60});
    input.release(*window, {100, 60});

    EXPECT_TRUE(input.commit(*window, "ab"));
    // The composition shows in the field as it is typed ("abzhong"), and the next commit replaces
    // it ("ab中").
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
    // An empty composition removes the text being composed and ends composing, so Enter is taken
    // again below.
    input.compose(*window, "");
    EXPECT_EQ(field->text(), "ab");
    EXPECT_TRUE(input.returnKey(*window));
}

TEST_F(InputRouterTest, EditingKeysMoveTheCaretSelectAndUseTheClipboard) {
    using Key = InputRouter::EditKey;
    // The window's pasteboard: the desktop's clipboard.
    std::string clipboard;
    // The store's first function answers reads with the local string; the second takes writes into
    // it.
    Pasteboard::general().setStore({[&](const Pasteboard::Answer& answer) { answer(clipboard); },
                                    [&](const std::string& text) { clipboard = text; }});
    EXPECT_FALSE(input.editKey(*window, Key::left, false)); // nothing being edited
    EXPECT_FALSE(input.paste(*window));
    field->becomeFirstResponder();
    input.commit(*window, "物业管家");
    struct Step {
        std::string what;
        std::function<bool()> act;
        std::string text;    // the field's text afterwards
        TextRange selection; // and its selection
        std::string clipboard;
    };
    // Selections are {location, length} counted in characters rather than UTF-8 bytes, so the
    // four-character text puts the end caret at 4. Shift+left from {3,0} gives {2,1}, and
    // shift+home then keeps the anchor at 3, giving {0,3}. Pasting the three copied characters at
    // caret 4 leaves the caret at 7.
    const std::vector<Step> steps{
        {"left", [&] { return input.editKey(*window, Key::left, false); }, "物业管家", {3, 0}, ""},
        {"shift+left", [&] { return input.editKey(*window, Key::left, true); }, "物业管家", {2, 1}, ""},
        {"shift+home", [&] { return input.editKey(*window, Key::home, true); }, "物业管家", {0, 3}, ""},
        {"ctrl+c", [&] { return input.copy(*window); }, "物业管家", {0, 3}, "物业管"},
        {"end", [&] { return input.editKey(*window, Key::end, false); }, "物业管家", {4, 0}, "物业管"},
        {"ctrl+v", [&] { return input.paste(*window); }, "物业管家物业管", {7, 0}, "物业管"},
        {"home",
         [&] { return input.editKey(*window, Key::home, false); },
         "物业管家物业管",
         {0, 0},
         "物业管"},
        {"delete",
         [&] { return input.editKey(*window, Key::deleteForward, false); },
         "业管家物业管",
         {0, 0},
         "物业管"},
        {"ctrl+a", [&] { return input.selectAll(*window); }, "业管家物业管", {0, 6}, "物业管"},
        {"ctrl+x", [&] { return input.cut(*window); }, "", {0, 0}, "业管家物业管"},
    };
    for (const auto& step : steps) {
        EXPECT_TRUE(step.act()) << step.what;
        EXPECT_EQ(field->text(), step.text) << step.what;
        EXPECT_EQ(field->selectedRange(), step.selection) << step.what;
        EXPECT_EQ(clipboard, step.clipboard) << step.what;
    }
    // A secure field gives nothing away.
    field->setSecureTextEntry(true);
    // The field is empty after the cut, so commit leaves exactly "123456".
    input.commit(*window, "123456");
    input.selectAll(*window);
    EXPECT_FALSE(input.copy(*window));
    EXPECT_FALSE(input.cut(*window));
    // A refused copy or cut leaves the clipboard holding what the earlier cut put there.
    EXPECT_EQ(clipboard, "业管家物业管");
    EXPECT_EQ(field->text(), "123456");
}

TEST_F(InputRouterTest, TabMovesThroughTheInputsInReadingOrder) {
    using Key = InputRouter::EditKey;
    // Beside the field at the top, one further down the page and one to its right.
    auto lower = TextField::create({20, 300, 150, 40});
    auto right = TextField::create({200, 300, 150, 40});
    auto hidden = TextField::create({20, 200, 150, 40});
    hidden->setHidden(true);
    // The fields are added out of reading order, so the tab order cannot come from subview order.
    for (auto& f : {right, hidden, lower})
        page->addSubview(f);
    window->layoutIfNeeded();
    EXPECT_FALSE(input.editKey(*window, Key::tab, false)); // nothing being edited: nothing to move from
    field->becomeFirstResponder();
    const std::vector<std::pair<bool, std::shared_ptr<TextField>>> steps{
        {false, lower}, {false, right}, {false, right}, {true, lower}, {true, field}, {true, field}};
    for (const auto& [back, expected] : steps) {
        EXPECT_TRUE(input.editKey(*window, Key::tab, back));
        EXPECT_TRUE(expected->isFirstResponder()) << (back ? "shift+tab" : "tab");
        EXPECT_TRUE(Keyboard::shared().isVisible());
    }
}

} // namespace
