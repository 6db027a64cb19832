// The system alert and the progress HUD: shown over the key window, tapped by their texts,
// gone when done.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"
#include "tests/support/WindowTest.h"

#include <gtest/gtest.h>

#include <string>

using namespace platform;

namespace {

class OverlaysTest : public support::WindowTest {
  protected:
    // Ending editing before the base fixture tears down makes any field a test left editing, such
    // as an alert's input, give up the keyboard, so the shared Keyboard is hidden when the next
    // test starts.
    void TearDown() override {
        window->endEditing(true);
        WindowTest::TearDown();
    }
};

// Records each delegate call as a string in the order it arrives, so a test can check that a click
// comes before its dismissal and that the alert's tag is passed through.
struct AlertLog : AlertViewDelegate {
    std::vector<std::string> calls;
    void alertView_clickedButtonAtIndex(AlertView& a, int i) override {
        // For example, tapping button 1 of an alert tagged 3 appends "clicked 1 tag 3".
        calls.push_back("clicked " + std::to_string(i) + " tag " + std::to_string(a.tag()));
    }
    void alertView_didDismissWithButtonIndex(AlertView&, int i) override {
        calls.push_back("dismissed " + std::to_string(i));
    }
};

} // namespace

TEST_F(OverlaysTest, AnAlertShowsOverEverythingAndReportsTheTappedButton) {
    auto log = std::make_shared<AlertLog>();
    int blockIndex = -1;
    {
        auto alert = AlertView::create("提示", "确定要退出登录吗？", log, "取消", {"确定"});
        alert->setTag(3);
        alert->setClickedHandler([&](AlertView&, int i) { blockIndex = i; });
        // The cancel button takes index 0 and the other buttons follow from 1 in the order given,
        // so "确定" is index 1.
        EXPECT_EQ(alert->cancelButtonIndex(), 0);
        EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
        ASSERT_TRUE(alert->show());
    }
    ASSERT_EQ(AlertView::visibleAlerts().size(), 1u);
    auto texts = window->visibleTexts();
    EXPECT_EQ(texts, (std::vector<std::string>{"提示", "确定要退出登录吗？", "取消", "确定"}));

    // Behind the alert nothing can be tapped.
    auto behind = Button::create(ButtonType::system, {0, 0, 375, 667});
    // The button fills the whole screen beneath the alert, so any tap that got past the alert
    // would count here.
    int pressed = 0;
    behind->addTarget([&] { ++pressed; }, ControlEventTouchUpInside);
    window->addSubview(behind);
    window->tap({5, 5});
    EXPECT_EQ(pressed, 0);

    // Tapping "确定" reaches the delegate (click, then dismissal) and the block handler, all with
    // index 1.
    EXPECT_TRUE(window->tapViewWithText("确定"));
    EXPECT_EQ(log->calls, (std::vector<std::string>{"clicked 1 tag 3", "dismissed 1"}));
    EXPECT_EQ(blockIndex, 1);
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
    EXPECT_EQ(window->findViewWithText("确定要退出登录吗？"), nullptr);
    // Once the alert is gone, the same point reaches the button behind it.
    window->tap({5, 5});
    EXPECT_EQ(pressed, 1);
}

TEST_F(OverlaysTest, AnAlertWithAnInputFieldTakesTheKeyboard) {
    // The empty delegate argument leaves only the block handler to report the tap.
    auto alert = AlertView::create("修改昵称", "", {}, "取消", {"保存"});
    alert->setAlertViewStyle(AlertViewStyle::plainTextInput);
    std::string saved;
    alert->setClickedHandler([&](AlertView& a, int i) {
        // Index 1 is "保存", and field 0 is the single field that plainTextInput adds.
        if (i == 1) saved = a.textFieldAtIndex(0)->text();
    });
    alert->show();
    // Showing an alert with a text field brings up the keyboard, so typeText goes into that field.
    EXPECT_TRUE(Keyboard::shared().isVisible());
    window->typeText("老王");
    window->tapViewWithText("保存");
    EXPECT_EQ(saved, "老王");
    EXPECT_FALSE(Keyboard::shared().isVisible());
}

// A message of any length (a page's, a server's) leaves the alert's field and buttons on the
// screen, above the keyboard when typing: its first lines show, and the alert can be answered.
TEST_F(OverlaysTest, ALongMessageLeavesTheButtonsWithinReach) {
    std::string message;
    // 2000 lines make the message far taller than the screen.
    for (int i = 0; i < 2000; ++i)
        message += "第" + std::to_string(i) + "行很长的说明\n";
    for (const bool field : {false, true}) {
        SCOPED_TRACE(field ? "with a field" : "without a field");
        auto alert = AlertView::create("提示", message, {}, "取消", {"确定"});
        if (field) alert->setAlertViewStyle(AlertViewStyle::plainTextInput);
        int tapped = -1;
        alert->setClickedHandler([&](AlertView&, int i) { tapped = i; });
        ASSERT_TRUE(alert->show());
        window->layoutIfNeeded();
        // With a field, the alert must end above the keyboard's top edge; without one, above the
        // window's bottom.
        const double bottom = field ? Keyboard::shared().frame().y : window->bounds().height;
        const Rect box = alert->boxFrame();
        EXPECT_GE(box.y, 0);
        EXPECT_LE(box.y + box.height, bottom) << "the buttons are on the screen";
        // The whole message is found as one text, even though only its first lines fit.
        EXPECT_TRUE(window->findViewWithText(message)) << "the message shows";
        ASSERT_TRUE(window->tapViewWithText("确定"));
        EXPECT_EQ(tapped, 1);
    }
}

TEST_F(OverlaysTest, TheHUDCoversItsViewUntilHiddenAndFadesOutOnTheClock) {
    auto screen = View::create({0, 0, 375, 667});
    window->addSubview(screen);
    int presented = 0, dismissed = 0;
    auto hud = ProgressHUD::showHUDAddedTo(screen, true);
    hud->setLabelText("正在加载");
    hud->setDidDismiss([&](ProgressHUD&) { ++dismissed; });
    EXPECT_NE(window->findViewWithText("正在加载"), nullptr);
    // The HUD covers its view and takes the touches meant for it.
    EXPECT_EQ(window->hitTest({10, 10}), hud);
    EXPECT_EQ(ProgressHUD::HUDForView(screen), hud);
    // This handler is set after the first show, so it counts only later shows.
    hud->setWillPresent([&](ProgressHUD&) { ++presented; });

    // An animated hide reports dismissal only after the fade, which finishes within 0.3 s of
    // run-loop time.
    EXPECT_TRUE(ProgressHUD::hideHUDForView(screen, true));
    EXPECT_EQ(dismissed, 0);
    RunLoop::main().advance(Duration(0.3));
    EXPECT_EQ(dismissed, 1);
    EXPECT_EQ(hud->superview(), nullptr);
    EXPECT_EQ(window->hitTest({10, 10}), screen);

    // A delayed hide, cancelled by showing again.
    screen->addSubview(hud);
    hud->show(false);
    EXPECT_EQ(presented, 1);
    // The hide is due in 1 s, but showing again before then cancels it, so 2 s later nothing has
    // been dismissed.
    hud->hide(false, Duration(1));
    hud->show(false);
    RunLoop::main().advance(Duration(2));
    EXPECT_EQ(dismissed, 1);
    // An unanimated hide with no delay dismisses at once.
    hud->hide(false);
    EXPECT_EQ(dismissed, 2);
}
