// The floating alert: its kinds, how and when each leaves, replacement and the rule that every
// block runs exactly once, the empty-message texts, the box's size; and the older system alert.
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "tests/support/app/AppWindowTest.h"
#include "uikit/KZQAlertView.h"
#include "uikit/ZIZAlertView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>

using namespace platform;
using namespace vuvar;

namespace {

// Each test shows alerts on the manual clock and counts block runs by name. The app state reset of
// AppWindowTest takes the floating alert away, but system alerts still on screen are removed here
// first. One example is the second alert the string-table test leaves open.
class AlertViewTest : public support::AppWindowTest {
  protected:
    void TearDown() override {
        for (const auto& alert : AlertView::visibleAlerts())
            alert->removeFromSuperview();
        AppWindowTest::TearDown();
    }

    // Moves the manual clock to `t` seconds after the start of the test.
    void at(double t) {
        // `t` is counted from the start of the test, so `at(now + 0.4)` is a step of 0.4 s and
        // `at(1.51)` after `at(1.49)` is a step of 0.02 s. Calls must go forward in time.
        RunLoop::main().advance(Duration(t - now));
        now = t;
    }
    bool shows(const std::string& text) { return window->findViewWithText(text) != nullptr; }
    // The block adds one to `runs[name]`. Reading a name that never ran inserts it at 0, so a read
    // counts as a key of `runs` from then on.
    std::function<void()> counting(const std::string& name) {
        return [this, name] { ++runs[name]; };
    }
    // A tap outside any box.
    void tapOutside() { window->tap({10, 10}); }
    // The tests read the shown alert's state through this: its superview, alpha, box and texts.
    static std::shared_ptr<ZIZAlertView> alert() { return ZIZAlertView::loadAlertView(); }

    std::map<std::string, int> runs;
    double now = 0;
};

// One table row per kind. Tips leave on a tap outside the box; titled alerts and choices leave
// only through their button. In both cases the block runs once, after the 0.4 s that covers the
// fade.
TEST_F(AlertViewTest, EveryKindShowsItsContentAndLeavesItsOwnWay) {
    const struct {
        const char* kind;
        std::function<void(std::function<void()>)> show;
        std::vector<std::string> texts;
        bool tapLeaves;        // a tap outside the box takes it away
        const char* closeWith; // the button that takes it away and runs the block
    } cases[] = {
        {"success",
         [](auto b) { ZIZAlertView::showAlertSuccess("保存成功", b); },
         {"保存成功"},
         true,
         nullptr},
        {"failure",
         [](auto b) { ZIZAlertView::showAlertFailure("上传失败", b); },
         {"上传失败"},
         true,
         nullptr},
        {"caution",
         [](auto b) { ZIZAlertView::showAlertCaution("请输入手机号", b); },
         {"请输入手机号"},
         true,
         nullptr},
        {"success title",
         [](auto b) { ZIZAlertView::showAlertSuccessTitle("提示", "已提交", b); },
         {"提示", "已提交", "确定"},
         false,
         "确定"},
        {"failure title",
         [](auto b) { ZIZAlertView::showAlertFailureTitle("提示", "提交失败", b); },
         {"提示", "提交失败", "确定"},
         false,
         "确定"},
        {"caution title",
         [](auto b) { ZIZAlertView::showAlertCautionTitle("通讯录", "请允许访问通讯录", b); },
         {"通讯录", "请允许访问通讯录", "确定"},
         false,
         "确定"},
        {"choice",
         [](auto b) { ZIZAlertView::showChooseCautionTitle("删除", "确定删除吗？", b, nullptr); },
         {"删除", "确定删除吗？", "取消", "确定"},
         false,
         "确定"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        runs.clear();
        c.show(counting("block"));
        for (const auto& text : c.texts)
            EXPECT_TRUE(shows(text)) << text;
        // Equal counts mean the alert shows nothing beyond the listed texts. For example, a tip
        // has no button.
        EXPECT_EQ(window->visibleTexts().size(), c.texts.size());

        tapOutside();
        at(now + 0.4);
        if (c.tapLeaves) {
            EXPECT_EQ(runs["block"], 1);
            EXPECT_FALSE(alert()->superview());
            continue;
        }
        // Five seconds is well past the 1.5 s after which a tip leaves by itself, so a titled
        // alert has no such timer.
        at(now + 5);
        EXPECT_EQ(runs["block"], 0) << "a titled alert waits for its button";
        EXPECT_TRUE(shows(c.texts.front()));
        ASSERT_TRUE(window->tapViewWithText(c.closeWith));
        EXPECT_EQ(runs["block"], 0) << "the block waits for the fade";
        at(now + 0.4);
        EXPECT_EQ(runs["block"], 1);
        EXPECT_FALSE(alert()->superview());
        EXPECT_TRUE(window->visibleTexts().empty());
    }
}

// The tip stays 1.5 s, then fades for about 0.35 s, and its block runs at the end of the fade.
// That is why the block has not run at 1.84 but has run at 1.86.
TEST_F(AlertViewTest, ATipStaysOneAndAHalfSecondsThenFadesAndRunsItsBlockOnce) {
    ZIZAlertView::showAlertCaution("密码错误", counting("caution"));
    ASSERT_EQ(alert()->superview(), window);
    EXPECT_EQ(alert()->frame(), window->bounds()) << "it covers the window";
    at(1.49);
    EXPECT_TRUE(shows("密码错误"));
    at(1.51);
    EXPECT_FALSE(shows("密码错误")) << "fading";
    EXPECT_EQ(runs["caution"], 0);
    at(1.84);
    EXPECT_EQ(runs["caution"], 0);
    EXPECT_EQ(alert()->superview(), window);
    at(1.86);
    EXPECT_EQ(runs["caution"], 1);
    EXPECT_FALSE(alert()->superview());
    // The alpha is back to 1 once the alert has left, so the next alert to show is not born faded.
    EXPECT_EQ(alert()->alpha(), 1);
    at(10);
    EXPECT_EQ(runs["caution"], 1);
}

// The tap at 0.5 starts the fade at once, so the block runs near 0.85. The 1.5 s timer's moment
// (2.0) then passes without a second run.
TEST_F(AlertViewTest, ATappedTipRunsItsBlockAfterTheFadeAndNotAgainWhenItsTimeIsUp) {
    ZIZAlertView::showAlertCaution("未登录", counting("login"));
    at(0.5);
    tapOutside();
    at(0.84);
    EXPECT_EQ(runs["login"], 0);
    at(0.86);
    EXPECT_EQ(runs["login"], 1);
    at(3);
    EXPECT_EQ(runs["login"], 1);
}

// The second alert runs on its own time from 0.5. It fades at 2.0, so it still shows at 1.99, and
// its block runs near 2.35, so it has run by 2.36.
TEST_F(AlertViewTest, ANewAlertReplacesTheOldOneAndTheOldBlockRunsAtOnce) {
    ZIZAlertView::showAlertCaution("未登录", counting("first"));
    at(0.5);
    ZIZAlertView::showAlertCaution("请重新登录", counting("second"));
    EXPECT_EQ(runs["first"], 1) << "a replaced alert's block runs at once";
    EXPECT_FALSE(shows("未登录"));
    EXPECT_TRUE(shows("请重新登录"));
    at(1.99);
    EXPECT_TRUE(shows("请重新登录")) << "1.5 s from its own showing";
    at(2.36);
    EXPECT_EQ(runs["second"], 1);
    at(5);
    EXPECT_EQ(runs["first"], 1);
    EXPECT_EQ(runs["second"], 1);
}

// The fade of the tapped tip would end near 0.35. At 0.6 that moment is past, yet its block ran
// only once, when it was replaced at 0.2. The new alert also kept its full alpha.
TEST_F(AlertViewTest, AnAlertShownDuringAFadeStaysAndTheFadingBlockRunsOnce) {
    ZIZAlertView::showAlertSuccess("已保存", counting("fading"));
    tapOutside();
    at(0.2);
    ZIZAlertView::showAlertSuccessTitle("提示", "请完善资料", counting("titled"));
    EXPECT_EQ(runs["fading"], 1);
    at(0.6);
    EXPECT_EQ(runs["fading"], 1);
    EXPECT_TRUE(shows("请完善资料")) << "the old fade takes nothing away";
    EXPECT_EQ(alert()->alpha(), 1);
    tapOutside();
    tapOutside();
    at(5);
    EXPECT_TRUE(shows("请完善资料")) << "taps outside do not take a titled alert away";
    EXPECT_EQ(runs["titled"], 0);
}

// The first block runs near 1.85 and shows the second tip. That tip fades at about 3.35 and runs
// its block near 3.7, so it has run by 3.8.
TEST_F(AlertViewTest, ABlockMayShowTheNextAlert) {
    ZIZAlertView::showAlertCaution("第一条",
                                   [this] { ZIZAlertView::showAlertCaution("第二条", counting("next")); });
    at(1.9);
    EXPECT_TRUE(shows("第二条")) << "the first alert's leaving does not take the next one with it";
    EXPECT_EQ(alert()->superview(), window);
    at(3.8);
    EXPECT_EQ(runs["next"], 1);
    EXPECT_FALSE(alert()->superview());
}

// The blocks are named after their buttons (the first block for 确定, the second for 取消), so
// `runs[button]` counts the block of the tapped button.
TEST_F(AlertViewTest, EachButtonOfAChoiceRunsOnlyItsOwnBlock) {
    for (const char* button : {"取消", "确定"}) {
        SCOPED_TRACE(button);
        runs.clear();
        ZIZAlertView::showChooseFailureTitle("退出", "确定退出登录？", counting("确定"), counting("取消"));
        ASSERT_TRUE(window->tapViewWithText(button));
        at(now + 0.4);
        EXPECT_EQ(runs[button], 1);
        // Reading `runs[button]` inserted only that name, so a size of two would mean the other
        // block ran too.
        EXPECT_EQ(runs.size(), 1u) << "the other block never runs";
    }
}

// Replacing a choice runs its second (cancel) block at once, with no tap on either button.
TEST_F(AlertViewTest, AReplacedChoiceRunsItsCancelBlock) {
    ZIZAlertView::showChooseSuccessTitle("提示", "去设置？", counting("ok"), counting("cancel"));
    ZIZAlertView::showAlertCaution("网络错误");
    EXPECT_EQ(runs["cancel"], 1);
    EXPECT_EQ(runs["ok"], 0);
}

TEST_F(AlertViewTest, AnEmptyMessageSaysSuccessOnlyForTheSuccessKinds) {
    const struct {
        const char* kind;
        std::function<void()> show;
        const char* text;
    } cases[] = {
        {"success", [] { ZIZAlertView::showAlertSuccess(""); }, "请求成功"},
        {"failure", [] { ZIZAlertView::showAlertFailure(""); }, "操作失败"},
        {"caution", [] { ZIZAlertView::showAlertCaution(""); }, "操作失败"},
        {"caution title", [] { ZIZAlertView::showAlertCautionTitle("提示", ""); }, "操作失败"},
        {"success choice", [] { ZIZAlertView::showChooseSuccessTitle("提示", ""); }, "请求成功"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        c.show();
        EXPECT_TRUE(shows(c.text));
        // The default text is stored as the message itself, not only drawn in its place.
        EXPECT_EQ(alert()->tipsStr(), c.text);
    }

    // With no message at all, no text is drawn, and the box keeps its smallest size of 160 by 50.
    ZIZAlertView::showAlertCaution(std::nullopt);
    EXPECT_TRUE(window->visibleTexts().empty()) << "an absent message shows nothing";
    EXPECT_EQ(alert()->groundView()->frame().size(), (Size{160, 50}));
}

// The box is 15 wider than the message, but never narrower than 160. It is centred at half the
// application frame's width and at (height + 20) / 2.
TEST_F(AlertViewTest, TheBoxFitsTheMessageWithinTheScreen) {
    const Rect app = Screen::main().applicationFrame();
    const Font font = Font::system(14);
    const std::string oneLine = "您的报修已提交，管家会尽快联系您"; // wider than 145, one line
    // The text is measured with the wrap width the alert uses, 75 less than the application frame.
    const double width = std::ceil(TextLayout::measureText(oneLine, font, {app.width - 75, 0}).width);
    // These two bounds keep the case checked here: padded wider than the 160 minimum, yet short
    // enough for one line.
    ASSERT_GT(width + 15, 160);
    ASSERT_LT(width, app.width - 75);

    ZIZAlertView::showAlertCaution(oneLine);
    auto box = alert()->groundView();
    EXPECT_EQ(box->frame().width, width + 15);
    EXPECT_EQ(box->center(), (Point{app.width / 2, (app.height + 20) / 2}));
    EXPECT_FALSE(alert()->didUseTextView());
    EXPECT_EQ(alert()->groundHeight(), std::max(50.0, 30 + std::ceil(TextLayout::lineHeight(font))))
        << "30 around a one-line text, at least 50";

    // A single narrow character gets the minimum width of 160.
    ZIZAlertView::showAlertCaution("好");
    EXPECT_EQ(alert()->groundView()->frame().width, 160);

    // Eight repeats wrap to more than 30 of height, which moves the message into a text view of
    // width at most 60 less than the application frame.
    std::string longText;
    for (int i = 0; i < 8; ++i)
        longText += "物业服务中心温馨提示：";
    ZIZAlertView::showAlertCaution(longText);
    EXPECT_LE(alert()->groundWidth(), app.width - 60);
    EXPECT_TRUE(alert()->didUseTextView()) << "taller than 30";
    auto scrolling = std::dynamic_pointer_cast<TextView>(window->findViewWithText(longText));
    ASSERT_TRUE(scrolling) << "a tall message scrolls in a text view";
    EXPECT_FALSE(scrolling->isEditable());

    ZIZAlertView::showAlertCaution("一行");
    EXPECT_FALSE(alert()->didUseTextView());
    EXPECT_TRUE(std::dynamic_pointer_cast<Label>(window->findViewWithText("一行")));

    // At 150 repeats the box reaches its cap of app.height + 20 and stops growing.
    std::string tall;
    for (int i = 0; i < 150; ++i)
        tall += "很长的说明文字，";
    ZIZAlertView::showAlertSuccessTitle("说明", tall);
    EXPECT_EQ(alert()->groundHeight(), app.height + 20) << "never taller than the screen";
}

// A message of any length is cut to a screenful between two characters, with "…", before it is
// measured; the title too. What fits stays whole.
TEST_F(AlertViewTest, ALongTextIsCutToWhatTheAlertShows) {
    const std::size_t max = ZIZAlertView::kMaxShownLength;
    const std::string fits(max, 'a');
    struct Case {
        const char* name;
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"as long as an alert shows", fits, fits},
        {"one more", fits + "b", fits + "…"},
        // "👍" is two units: it does not fit after max - 1 units and is given up whole.
        {"a character across the bound", std::string(max - 1, 'a') + "👍" + "b",
         std::string(max - 1, 'a') + "…"},
        {"a megabyte", std::string(1 << 20, 'x'), std::string(max, 'x') + "…"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZIZAlertView::shownText(c.text), c.shown);
        // The same text is given as both title and message, so both are checked against one cut.
        ZIZAlertView::showAlertCautionTitle(c.text, c.text);
        EXPECT_EQ(alert()->titleStr(), c.shown);
        EXPECT_EQ(alert()->tipsStr(), c.shown);
        EXPECT_TRUE(window->findViewWithText(c.shown)) << "the shown message is the cut one";
    }
    // An absent text stays absent; it is not turned into "" or "…".
    EXPECT_EQ(ZIZAlertView::shownText(std::nullopt), std::nullopt);
}

// With no title given, the system alert takes 提示 from the string table, and its one button is 确定.
TEST_F(AlertViewTest, TheSystemAlertUsesTheStringTable) {
    KZQAlertView::alert("请检查网络");
    auto alerts = AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts.front()->title(), "提示");
    EXPECT_EQ(alerts.front()->message(), "请检查网络");
    ASSERT_EQ(alerts.front()->numberOfButtons(), 1);
    EXPECT_EQ(alerts.front()->buttonTitleAtIndex(0), "确定");
    // The first alert is removed so that `visibleAlerts()` holds only the next one.
    alerts.front()->removeFromSuperview();

    // The empty title stays empty. The tag is passed through, and the buttons are 取消 then 确定.
    // TearDown removes this alert.
    KZQAlertView::alertNoTitle("确定删除？", {}, 7);
    alerts = AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts.front()->title(), "");
    EXPECT_EQ(alerts.front()->tag(), 7);
    ASSERT_EQ(alerts.front()->numberOfButtons(), 2);
    EXPECT_EQ(alerts.front()->buttonTitleAtIndex(0), "取消");
    EXPECT_EQ(alerts.front()->buttonTitleAtIndex(1), "确定");
}

} // namespace

// The icon is given a 40 by 40 frame first, so each stroke layer's width has a known value to
// compare.
TEST_F(AlertViewTest, EachIconStrokesIntoTheLogoViewWithItsDrawingAnimation) {
    vuvar::ZIZAlertView::showAlertSuccess(std::string("好"));
    auto shared = vuvar::ZIZAlertView::loadAlertView();
    auto& alert = *shared;
    ASSERT_TRUE(alert.logoView());
    alert.logoView()->setFrame({0, 0, 40, 40});
    auto before = alert.logoView()->subviews().size();
    // Each draw call adds one subview, animated only on its stroke end. They are removed
    // afterwards so the icon has its own subviews again.
    alert.drawSuccess();
    alert.drawFailure();
    alert.drawCaution();
    ASSERT_EQ(alert.logoView()->subviews().size(), before + 3);
    auto subviews = alert.logoView()->subviews();
    for (std::size_t i = before; i < before + 3; ++i) {
        EXPECT_EQ(subviews[i]->frame().width, 40);
        EXPECT_EQ(subviews[i]->layer().animationKeys(), (std::vector<std::string>{"strokeEnd"}));
        subviews[i]->removeFromSuperview();
    }
}
