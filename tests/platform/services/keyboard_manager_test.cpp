/*
 * Tests the keyboard manager. It has four switches, and each setter call is recorded in changes(),
 * including a call that repeats the current value; reset restores the defaults and empties the
 * record. KeyboardBehaviour builds a form with three fields and a button, then turns the switches
 * on. The tests check the previous/next/done toolbar, ending editing on a tap outside the inputs,
 * and moving the screen or scrolling a scroll view so the edited field sits
 * kKeyboardDistanceFromTextField above the keyboard. The last test shows that setSwitches records
 * five calls each time.
 */
#include "ServicesFixture.h"
#include "platform/services/KeyboardToolbar.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace platform;
using services_test::ServicesTest;

using KeyboardSwitches = ServicesTest;

TEST_F(KeyboardSwitches, EachSetterMovesItsOwnSwitchAndEveryCallIsRecorded) {
    auto& keyboard = KeyboardManager::shared();
    // Pairs each switch's name with member pointers to its setter and getter, so one loop can
    // drive all four switches.
    struct Switch {
        const char* name;
        void (KeyboardManager::*set)(bool);
        bool (KeyboardManager::*get)() const;
    };
    const std::vector<Switch> switches = {
        {"enable", &KeyboardManager::setEnable, &KeyboardManager::enable},
        {"enableAutoToolbar", &KeyboardManager::setEnableAutoToolbar, &KeyboardManager::enableAutoToolbar},
        {"shouldResignOnTouchOutside", &KeyboardManager::setShouldResignOnTouchOutside,
         &KeyboardManager::shouldResignOnTouchOutside},
        {"shouldToolbarUsesTextFieldTintColor", &KeyboardManager::setShouldToolbarUsesTextFieldTintColor,
         &KeyboardManager::shouldToolbarUsesTextFieldTintColor},
    };
    // Snapshots all four getters in the order of switches.
    auto state = [&] {
        std::vector<bool> values;
        for (const auto& s : switches)
            values.push_back((keyboard.*s.get)());
        return values;
    };
    // The launch turns all four off, a screen turns them on, then off again.
    std::vector<std::pair<std::string, bool>> expected;
    // There are three passes of four setters, giving 12 recorded calls; the extra call below makes
    // 13. The snapshot before, with only slot i replaced by the new value, must equal the snapshot
    // after, which proves that a setter moves no other switch.
    for (bool on : {false, true, false}) {
        for (std::size_t i = 0; i < switches.size(); ++i) {
            auto before = state();
            (keyboard.*switches[i].set)(on);
            before[i] = on;
            EXPECT_EQ(state(), before) << switches[i].name << " set to " << on;
            expected.emplace_back(switches[i].name, on);
        }
    }
    // The record logs calls rather than changes of value, so repeating false still adds an entry.
    keyboard.setEnableAutoToolbar(false); // the same value again is still a call
    expected.emplace_back("enableAutoToolbar", false);
    EXPECT_EQ(keyboard.changes(), expected);

    keyboard.reset();
    // After reset, enable and enableAutoToolbar are on and the two others are off.
    EXPECT_EQ(state(), (std::vector<bool>{true, true, false, false}));
    EXPECT_TRUE(keyboard.changes().empty());
}

namespace {

// A screen with a form: two fields near the top, a button, and a third field that the keyboard
// would cover; the keyboard manager switched on as the app's screens switch it.
class KeyboardBehaviour : public ServicesTest {
  protected:
    // The fields sit at y 100, 150 and 560 with the button at 220, and the window is laid out
    // before the switches go on. The low field is the one the keyboard would cover.
    void SetUp() override {
        ServicesTest::SetUp();
        screen = ViewController::create();
        showWindow(screen);
        auto root = screen->view();
        root->setBackgroundColor(Color::white());
        user = addField("请输入工号", {20, 100, 335, 40});
        password = addField("请输入密码", {20, 150, 335, 40});
        low = addField("备注", {20, 560, 335, 40});
        button = Button::create(ButtonType::system, {20, 220, 335, 44});
        button->setTitle("登录");
        // Counts touch-up-inside events, so a case can tell whether a tap reached the button or
        // only ended editing.
        button->addTarget([this] { ++presses; }, ControlEventTouchUpInside);
        root->addSubview(button);
        window->layoutIfNeeded();
        KeyboardManager::shared().setSwitches(true);
    }
    std::shared_ptr<TextField> addField(const std::string& placeholder, Rect frame) {
        auto field = TextField::create(frame);
        field->setPlaceholder(placeholder);
        screen->view()->addSubview(field);
        return field;
    }
    // Where the keyboard manager's toolbar is, if it shows.
    std::shared_ptr<KeyboardToolbar> toolbar() {
        // Returns null when nothing is editing, when the responder is not a KeyInput, or when its
        // accessory view is not a KeyboardToolbar.
        auto* input = dynamic_cast<KeyInput*>(window->firstResponder().get());
        return input ? std::dynamic_pointer_cast<KeyboardToolbar>(input->inputAccessoryView()) : nullptr;
    }
    // Passing nullptr as the target view gives the rectangle in window coordinates.
    Rect inWindow(const View& v) { return v.convertRectToView(v.bounds(), nullptr); }

    std::shared_ptr<ViewController> screen;
    std::shared_ptr<TextField> user, password, low;
    std::shared_ptr<Button> button;
    int presses = 0;
};

} // namespace

TEST_F(KeyboardBehaviour, TheToolbarStepsThroughTheFormAndDoneEndsEditing) {
    ASSERT_TRUE(window->tapViewWithText("请输入工号"));
    ASSERT_TRUE(toolbar());
    // While the toolbar shows, the keyboard's frame is taller by the toolbar's height, and the
    // toolbar's bottom edge meets the top of the keys.
    EXPECT_EQ(Keyboard::shared().frame().height, Keyboard::kHeight + KeyboardToolbar::kHeight);
    EXPECT_EQ(window->visibleRect(*toolbar()).maxY(), Keyboard::shared().keysFrame().y);
    struct Step {
        std::string tap;                  // the toolbar button tapped (by text or identifier)
        std::shared_ptr<TextField> field; // who edits afterwards
        bool previous, next;              // which arrows are enabled
    };
    // The first step taps nothing because the field was already tapped above. Next from the low
    // field keeps it editing, with the next arrow disabled at the end of the form.
    const std::vector<Step> steps{
        {"", user, false, true},
        {KeyboardToolbar::kNextIdentifier, password, true, true},
        {KeyboardToolbar::kNextIdentifier, low, true, false},
        {KeyboardToolbar::kNextIdentifier, low, true, false}, // greyed out: nowhere to go
        {KeyboardToolbar::kPreviousIdentifier, password, true, true},
    };
    for (const auto& step : steps) {
        if (!step.tap.empty()) {
            ASSERT_TRUE(window->tapViewWithAccessibilityIdentifier(step.tap)) << step.tap;
        }
        ASSERT_TRUE(step.field->isFirstResponder()) << step.field->placeholder();
        ASSERT_TRUE(toolbar());
        EXPECT_EQ(toolbar()->title(), step.field->placeholder());
        EXPECT_EQ(toolbar()->previousButton()->isEnabled(), step.previous) << step.field->placeholder();
        EXPECT_EQ(toolbar()->nextButton()->isEnabled(), step.next) << step.field->placeholder();
        // The done button takes the editing field's tint because
        // shouldToolbarUsesTextFieldTintColor is on.
        EXPECT_EQ(toolbar()->doneButton()->currentTitleColor(), step.field->tintColor())
            << "the field's tint";
    }
    ASSERT_TRUE(window->tapViewWithText(KeyboardToolbar::kDoneTitle));
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_FALSE(Keyboard::shared().isVisible());
    // The password field is checked because it was the last field edited before done.
    EXPECT_EQ(password->inputAccessoryView(), nullptr) << "the toolbar leaves with the editing";

    // Switched off: the keys alone.
    KeyboardManager::shared().setSwitches(false);
    // With the switches off, editing shows the keys alone at Keyboard::kHeight.
    ASSERT_TRUE(window->tapViewWithText("请输入工号"));
    EXPECT_EQ(toolbar(), nullptr);
    EXPECT_EQ(Keyboard::shared().frame().height, Keyboard::kHeight);
}

TEST_F(KeyboardBehaviour, ATapOutsideTheInputsEndsEditingWhenSwitchedOn) {
    struct Case {
        std::string what;
        bool on;
        std::function<void()> tap;
        bool editing;     // still editing afterwards
        int pressesAfter; // the button's presses afterwards
    };
    // Point (187, 400) lies below the button (y 220 to 264) and above the low field (y 560), so it
    // hits no input. Point (187, 10) lies in the status bar strip.
    const std::vector<Case> cases{
        {"empty space", true,
         [&] {
             window->tap({187, 400});
         },
         false, 0},
        {"empty space, switched off", false,
         [&] {
             window->tap({187, 400});
         },
         true, 0},
        {"the status bar strip", true,
         [&] {
             window->tap({187, 10});
         },
         false, 0},
        {"a button acts for itself", true, [&] { window->tapViewWithText("登录"); }, true, 1},
        {"another field takes the editing", true, [&] { window->tapViewWithText("请输入密码"); }, true, 0},
        {"a key types", true,
         [&] {
             auto keys = Keyboard::shared().view();
             window->tap(keys->convertPointToView(keys->keyLabeled("a")->frame.center(), nullptr));
         },
         true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case resets the press count, starts editing the user field and ends with
        // endEditing(true), so no state carries into the next case.
        presses = 0;
        KeyboardManager::shared().setShouldResignOnTouchOutside(c.on);
        ASSERT_TRUE(window->tapViewWithText("请输入工号"));
        c.tap();
        EXPECT_EQ(window->firstResponder() != nullptr, c.editing);
        EXPECT_EQ(Keyboard::shared().isVisible(), c.editing);
        EXPECT_EQ(presses, c.pressesAfter);
        window->endEditing(true);
    }
    // Only the key case types anything, and it types into the user field, so the field holds the
    // single letter "a".
    EXPECT_EQ(user->text(), "a");
}

TEST_F(KeyboardBehaviour, TheEditedFieldStaysAboveTheKeyboard) {
    const Rect screenFrame = screen->view()->frame();
    ASSERT_TRUE(window->tapViewWithText("备注"));
    RunLoop::main().runUntilIdle(); // the manager looks once the screen has heard of the keyboard
    const double keyboardTop = Keyboard::shared().frame().y;
    // The low field spans y 560 to 600 before the move, so the screen shifts up until the field's
    // bottom sits kKeyboardDistanceFromTextField above the keyboard's top.
    EXPECT_DOUBLE_EQ(inWindow(*low).maxY(), keyboardTop - KeyboardManager::kKeyboardDistanceFromTextField);
    EXPECT_LT(screen->view()->frame().y, 0) << "the screen moved up";
    // A field higher up: the screen moves back down, no further than where it was.
    low->resignFirstResponder();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen->view()->frame(), screenFrame) << "back when the keyboard hides";
    ASSERT_TRUE(window->tapViewWithText("备注"));
    RunLoop::main().runUntilIdle();
    // The user field at y 100 needs no shift, so the screen comes back exactly to its original
    // frame and goes no lower.
    ASSERT_TRUE(user->becomeFirstResponder());
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen->view()->frame(), screenFrame);
    window->endEditing(true);

    // Switched off: nothing moves.
    KeyboardManager::shared().setEnable(false);
    // With enable off, editing the low field moves nothing even though the keyboard would cover
    // it.
    ASSERT_TRUE(window->tapViewWithText("备注"));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen->view()->frame(), screenFrame);
}

TEST_F(KeyboardBehaviour, AFieldInAScrollViewIsScrolledIntoSight) {
    // The form in a scroll view as tall as the screen (a table), the last field low on it.
    auto scroll = ScrollView::create(screen->view()->bounds());
    scroll->setContentSize({375, 700});
    screen->view()->addSubview(scroll);
    auto last = TextField::create({20, 620, 335, 40});
    last->setPlaceholder("地址");
    scroll->addSubview(last);
    window->layoutIfNeeded();
    const Rect screenFrame = screen->view()->frame();
    ASSERT_TRUE(last->becomeFirstResponder());
    RunLoop::main().runUntilIdle();
    const Rect keyboard = Keyboard::shared().frame();
    // The 0.01 allows for rounding in the scroll offset.
    EXPECT_LE(inWindow(*last).maxY(), keyboard.y - KeyboardManager::kKeyboardDistanceFromTextField + 0.01);
    EXPECT_GT(scroll->contentOffset().y, 0) << "the scroll view scrolled";
    // The content offset alone brought the field into sight, so the screen frame keeps its place.
    EXPECT_EQ(screen->view()->frame(), screenFrame) << "scrolling was enough";
    EXPECT_DOUBLE_EQ(scroll->contentInset().bottom, keyboard.height) << "room below for the keyboard";
    last->resignFirstResponder();
    // Ending the editing takes the bottom inset back to zero and leaves the offset within the
    // scroll range that is left.
    EXPECT_DOUBLE_EQ(scroll->contentInset().bottom, 0);
    EXPECT_LE(scroll->contentOffset().y, scroll->maximumContentOffset().y);
}

TEST_F(KeyboardBehaviour, SwitchingRecordsTheAppsFiveCalls) {
    // Reset empties the record first, so only these two setSwitches calls count. Each records four
    // switches in order, then enableAutoToolbar once more.
    KeyboardManager::shared().reset();
    KeyboardManager::shared().setSwitches(true);
    KeyboardManager::shared().setSwitches(false);
    const std::vector<std::pair<std::string, bool>> expected{
        {"enable", true},
        {"enableAutoToolbar", true},
        {"shouldResignOnTouchOutside", true},
        {"shouldToolbarUsesTextFieldTintColor", true},
        {"enableAutoToolbar", true},
        {"enable", false},
        {"enableAutoToolbar", false},
        {"shouldResignOnTouchOutside", false},
        {"shouldToolbarUsesTextFieldTintColor", false},
        {"enableAutoToolbar", false},
    };
    EXPECT_EQ(KeyboardManager::shared().changes(), expected);
}
