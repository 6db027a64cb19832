// The on-screen keyboard in the window: keys with labels that type when tapped, the pages and
// the number pad, the accessory view on top, and a keyboard that covers (and takes the touches
// of) whatever is under it, alerts included.
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardView.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "tests/support/Motion.h"
#include "tests/support/WindowTest.h"

#include <string>
#include <vector>

using namespace platform;

namespace {

// Each test starts with a white window holding one text field; making that field first responder
// brings up the shared keyboard.
class KeyboardTest : public support::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        window->setBackgroundColor(Color::white());
        field = TextField::create({20, 100, 335, 40});
        window->addSubview(field);
    }
    void TearDown() override {
        // Ending editing before the base teardown dismisses the keyboard, so the shared Keyboard
        // does not carry this window's responder into the next test.
        window->endEditing(true);
        WindowTest::TearDown();
    }

    // Taps the key drawn with that label, where a finger would.
    void tapKey(const std::string& label) {
        // Key frames are in the keyboard view's coordinates. The centre is converted to window
        // coordinates (nullptr target) before tapping. The ASSERTs only return from this helper,
        // not from the test.
        auto key = Keyboard::shared().view()->keyLabeled(label);
        ASSERT_TRUE(key) << "no key " << label;
        ASSERT_TRUE(window->tap(Keyboard::shared().view()->convertPointToView(key->frame.center(), nullptr)))
            << label;
    }
    std::vector<std::string> labels() {
        // Labels come in the order keys() gives, which the number-pad test compares against its
        // expected layout.
        std::vector<std::string> all;
        for (auto& key : Keyboard::shared().view()->keys())
            all.push_back(key.label);
        return all;
    }

    std::shared_ptr<TextField> field;
};

} // namespace

TEST_F(KeyboardTest, KeysTypeWhenTappedAndTheirLabelsFollowThePage) {
    ASSERT_TRUE(field->becomeFirstResponder());
    auto keys = Keyboard::shared().view();
    // The keyboard view is placed in the window of the input being edited.
    EXPECT_EQ(keys->window(), window) << "the keyboard shows in the edited input's window";
    EXPECT_EQ(keys->frame(), Keyboard::shared().frame());

    struct Step {
        std::string key;
        std::string text; // the field's text afterwards
    };
    // Shift capitalises only the next letter ("W", then "o"). "123" and "#+=" switch to the number
    // and symbol pages, and "ABC" returns to letters. A page switch leaves the text unchanged, and
    // delete removes the last character.
    const std::vector<Step> steps{
        {"h", "h"},        {"i", "hi"},        {"shift", "hi"},      {"W", "hiW"},
        {"o", "hiWo"}, // shift holds for one
        {"空格", "hiWo "}, {"123", "hiWo "},   {"1", "hiWo 1"},      {"#+=", "hiWo 1"},
        {"€", "hiWo 1€"},  {"ABC", "hiWo 1€"}, {"delete", "hiWo 1"},
    };
    for (const auto& step : steps) {
        tapKey(step.key);
        EXPECT_EQ(field->text(), step.text) << step.key;
    }
    // The return key is labelled for the field and presses return.
    int returns = 0;
    field->addTarget([&] { ++returns; }, ControlEventEditingDidEndOnExit);
    field->resignFirstResponder();
    field->setReturnKeyType(ReturnKeyType::done);
    // The field resigns and takes focus again around setReturnKeyType, so the keyboard is shown
    // afresh with the return key labelled for done.
    field->becomeFirstResponder();
    tapKey("完成");
    EXPECT_EQ(returns, 1);
    // Done fires EditingDidEndOnExit once and marks the keyboard hidden straight away, while its
    // view is still sliding down.
    EXPECT_FALSE(Keyboard::shared().isVisible());
    // It slides down out of sight first.
    ASSERT_TRUE(support::letMotionFinish());
    EXPECT_EQ(Keyboard::shared().view()->superview(), nullptr) << "a hidden keyboard leaves the window";
}

TEST_F(KeyboardTest, NumberPadsShowDigitsOnly) {
    struct Case {
        KeyboardType type;
        std::string corner; // the key left of 0, if any
    };
    // Each pad is the nine digits, then an optional corner key, then 0 and delete. The text is
    // cleared and the field refocused for each type.
    for (const Case& c : {Case{KeyboardType::numberPad, ""}, Case{KeyboardType::decimalPad, "."},
                          Case{KeyboardType::phonePad, "+"}}) {
        field->resignFirstResponder();
        field->setText("");
        field->setKeyboardType(c.type);
        field->becomeFirstResponder();
        std::vector<std::string> expected{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
        if (!c.corner.empty()) expected.push_back(c.corner);
        expected.push_back("0");
        expected.push_back("delete");
        EXPECT_EQ(labels(), expected);
        tapKey("4");
        tapKey("2");
        if (!c.corner.empty()) tapKey(c.corner);
        EXPECT_EQ(field->text(), "42" + c.corner);
    }
}

TEST_F(KeyboardTest, TheKeyboardTakesTheTouchesOfWhatItCovers) {
    int presses = 0;
    // The button fills the bottom of the window from y = 400, where the keyboard covers it, and an
    // alert is showing as well.
    auto under = Button::create(ButtonType::system, {0, 400, 375, 267});
    under->setTitle("Under");
    under->addTarget([&] { ++presses; }, ControlEventTouchUpInside);
    window->addSubview(under);
    auto alert = AlertView::create("Title", "Message", {}, "OK");
    alert->show();
    ASSERT_TRUE(field->becomeFirstResponder());
    const Rect keyboard = Keyboard::shared().frame();
    // Points at the keyboard's top edge, middle and bottom edge, at x = 5 where there may be a gap
    // between keys, must all land on the keyboard view. They must not reach the button or the
    // alert, and must not end editing.
    for (double y : {keyboard.y + 1, keyboard.midY(), keyboard.maxY() - 1}) {
        const Point p{5, y}; // between keys too
        EXPECT_EQ(window->hitTest(p), Keyboard::shared().view()) << y;
        window->tap(p);
    }
    EXPECT_EQ(presses, 0);
    EXPECT_TRUE(field->isFirstResponder());
    alert->dismissWithClickedButtonIndex(0, false);
    // Once the alert is gone, a tap 10 points above the keyboard reaches the button, so the
    // earlier count of zero was the keyboard's doing.
    window->tap({187, keyboard.y - 10}); // just above the keyboard: the button
    EXPECT_EQ(presses, 1);
}

TEST_F(KeyboardTest, TheAccessoryViewRidesOnTopOfTheKeys) {
    auto bar = Button::create(ButtonType::system, {0, 0, 100, 44});
    bar->setTitle("Bar");
    int presses = 0;
    bar->addTarget([&] { ++presses; }, ControlEventTouchUpInside);
    field->setInputAccessoryView(bar);
    std::vector<Json> frames;
    auto token = NotificationCenter::defaultCenter().addObserver(
        Keyboard::kWillShowNotification,
        [&](const Notification& n) { frames.push_back(n.userInfo[Keyboard::kFrameEndKey]); });
    ASSERT_TRUE(field->becomeFirstResponder());
    // A 44-point accessory over 216 points of keys makes a 260-point keyboard at y = 667 − 260 =
    // 407. The keys alone start at 451. The will-show notification reports the whole 260-point
    // frame as an [x, y, width, height] array.
    EXPECT_EQ(Keyboard::shared().frame(), (Rect{0, 667 - 216 - 44, 375, 260}));
    EXPECT_EQ(Keyboard::shared().keysFrame(), (Rect{0, 667 - 216, 375, 216}));
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], Json::array({0, 667 - 260, 375, 260}));
    Rect onScreen = window->visibleRect(*bar);
    // The 100-point-wide bar is stretched to the keyboard's full 375-point width.
    EXPECT_EQ(onScreen, (Rect{0, 667 - 260, 375, 44})) << "as wide as the keyboard, on top of the keys";
    ASSERT_TRUE(window->tapViewWithText("Bar"));
    EXPECT_EQ(presses, 1);
    // Another input without one: the keyboard is the keys alone.
    auto other = TextView::create({20, 200, 335, 100});
    window->addSubview(other);
    // Focusing a text view without an accessory shrinks the keyboard to its keys, takes the bar
    // out of the hierarchy, and posts a second will-show with the keys-only frame. The observer
    // token stays alive to the end of the test.
    other->becomeFirstResponder();
    EXPECT_EQ(Keyboard::shared().frame().height, 216);
    EXPECT_EQ(bar->superview(), nullptr);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1], Json::array({0, 667 - 216, 375, 216}));
}

TEST_F(KeyboardTest, TheKeysAreDrawnWithTheirLabels) {
    ASSERT_TRUE(field->becomeFirstResponder());
    ASSERT_TRUE(support::letMotionFinish());
    auto image = Renderer::render(*window);
    auto keys = Keyboard::shared().view();
    for (const std::string label : {"q", "m", "123", "空格", "换行", "shift", "delete"}) {
        auto key = keys->keyLabeled(label);
        ASSERT_TRUE(key) << label;
        Rect r = keys->convertRectToView(key->frame, nullptr);
        int ink = 0;
        // Pixels are indexed at twice the point coordinates. A pixel counts as ink when r + g + b
        // < 1, that is, dark. More than 20 dark pixels inside a key's frame shows that its label
        // was drawn.
        for (int y = int(r.y * 2); y < int(r.maxY() * 2); ++y)
            for (int x = int(r.x * 2); x < int(r.maxX() * 2); ++x)
                if (Color c = image->pixel(x, y); c.r + c.g + c.b < 1) ++ink;
        EXPECT_GT(ink, 20) << label;
    }
}
