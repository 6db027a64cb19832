// The account forms' rows and the get-code button.
#include "account/LoginPasswordCell.h"
#include "account/LoginPhoneCodeCell.h"
#include "account/LoginUserCodeCell.h"
#include "account/TimerButton.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Device.h"
#include "tests/support/app/CoreTest.h"

#include <gtest/gtest.h>

using namespace vuvar;

namespace {

// Each test gets a fresh 80 by 30 button, made with a null second argument, and moves time only
// through the main run loop.
class TimerButtonTest : public vuvar::test::CoreTest {
  protected:
    // Expected titles come from the main bundle, so the checks follow the app's own strings in any
    // language.
    static std::string text(const char* key) { return platform::Bundle::main().localizedString(key); }
    void advance(double seconds) { platform::RunLoop::main().advance(platform::Duration(seconds)); }

    std::shared_ptr<TimerButton> button = TimerButton::initInterfaceWithFrame({0, 0, 80, 30}, nullptr);
};

} // namespace

TEST_F(TimerButtonTest, CountsDownFromSixtyAndComesBackAfterZero) {
    EXPECT_EQ(button->currentTitle(), text("user_tips_getCode"));
    button->beginTimerAction();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->currentTitle(), "60s");

    struct Tick {
        double after;
        const char* title;
        bool enabled;
    };
    // The waits add up: 1 second gives 59s, 10 give 50s, 60 give 0s still disabled, and at 61 the
    // button is enabled again with the get-again title.
    const Tick ticks[] = {{1, "59s", false}, {9, "50s", false}, {50, "0s", false}, {1, nullptr, true}};
    for (const auto& t : ticks) {
        advance(t.after);
        EXPECT_EQ(button->isEnabled(), t.enabled);
        EXPECT_EQ(button->currentTitle(), t.title ? t.title : text("user_tips_regetCode"));
    }
    // After a finished countdown the timer is invalid and the seconds are back at the start value,
    // ready for the next press.
    EXPECT_FALSE(button->timer()->isValid());
    EXPECT_EQ(button->second(), TimerButton::kCountdownSeconds);
}

TEST_F(TimerButtonTest, TimeAwayFromTheAppCountsAgainstTheCountdown) {
    button->beginTimerAction();
    advance(10);
    EXPECT_EQ(button->currentTitle(), "50s");
    // Suspended for 30 seconds: the wall clock moved on, no tick ran.
    clock->shiftWall(30);
    // One tick fired by hand after a 30 second wall-clock jump shows 20s: 10 + 30 = 40 seconds
    // used of 60, so the count follows wall time, not the number of ticks.
    button->timer()->fire();
    EXPECT_EQ(button->currentTitle(), "20s");
}

// Stop works with no countdown running and leaves the button in the finished state.
TEST_F(TimerButtonTest, StopWithoutACountdownOffersToGetTheCodeAgain) {
    button->stop();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->currentTitle(), text("user_tips_regetCode"));
}

TEST_F(TimerButtonTest, AButtonThatGoesAwayEndsItsCountdown) {
    button->beginTimerAction();
    // A weak pointer watches the timer without keeping it alive.
    std::weak_ptr<platform::Timer> timer = button->timer();
    button.reset();
    advance(2);
    // Either outcome passes: the timer was freed, or it was invalidated.
    EXPECT_TRUE(timer.expired() || !timer.lock()->isValid());
}

// On a 375 wide frame the cell moves to x 25 and width 325, an inset of 25 on each side, and keeps
// its y.
TEST(LoginFormCells, TheInputRowKeepsItselfInsetFromTheTableEdges) {
    auto cell = LoginUserCodeCell::create();
    cell->setFrame({0, 100, 375, 50});
    EXPECT_EQ(cell->frame().x, 25);
    EXPECT_EQ(cell->frame().width, 325);
    EXPECT_EQ(cell->frame().y, 100);

    cell->layoutIfNeeded();
    const auto field = cell->infoTextFiled()->frame();
    EXPECT_EQ(field.x, 40);
    EXPECT_EQ(field.x + field.width, 325 - 10);
    EXPECT_EQ(field.y, 15); // 20 high, centred in 50
    EXPECT_EQ(cell->iconView()->frame().x, 20);
}

TEST(LoginFormCells, ShowHideTwiceHidesThePasswordAgain) {
    auto cell = LoginPasswordCell::create();
    auto field = cell->infoTextFiled();
    const auto title = [&] { return cell->numButton()->currentTitle(); };
    const auto text = [](const char* key) { return platform::Bundle::main().localizedString(key); };
    EXPECT_TRUE(field->isSecureTextEntry());
    EXPECT_EQ(title(), text("user_tips_showPassword"));

    cell->numButton()->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    EXPECT_FALSE(field->isSecureTextEntry());
    // After each press the cell's own flag reads the opposite of the field's secure entry.
    EXPECT_TRUE(cell->secureTextEntry());
    EXPECT_EQ(title(), text("user_tips_hidePassword"));

    cell->numButton()->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    EXPECT_TRUE(field->isSecureTextEntry());
    EXPECT_FALSE(cell->secureTextEntry());
    EXPECT_EQ(title(), text("user_tips_showPassword"));
}

TEST(LoginFormCells, ThePhoneRowEndsItsFieldBeforeTheCodeButton) {
    auto cell = LoginPhoneCodeCell::create();
    cell->setFrame({0, 0, 375, 50});
    cell->layoutIfNeeded();
    const double width = platform::Screen::main().bounds().width;
    // Both positions come from the screen width, not from the cell's 375 frame: the button starts
    // 90 from the right edge and the field ends 5 before it.
    EXPECT_EQ(cell->timerButton()->frame().x, width - 90);
    const auto field = cell->infoTextFiled()->frame();
    EXPECT_EQ(field.x + field.width, width - 95);
    EXPECT_EQ(cell->infoTextFiled()->keyboardType(), platform::KeyboardType::numberPad);
}
