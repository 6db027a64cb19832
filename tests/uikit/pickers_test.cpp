// The form pickers: the sheet's build, slide in and out, the dimmed-area tap, what "完成" reports
// to the delegate, and the plain date panel reporting its own tag.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Window.h"
#include "uikit/ContentPickerView.h"
#include "uikit/DatePickerView.h"
#include "uikit/TimePickerView.h"
#include "uikit/UIColorCommon.h"

#include "tests/support/app/AppWindowTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace platform;
using namespace vuvar;

namespace {

// ContentListener records each (text, index) pair reported when "完成" is tapped.
struct ContentListener : ContentPickerViewDelegate {
    std::vector<std::pair<std::string, int>> picks;
    void onContentSelect(const std::string& content, int index) override {
        picks.emplace_back(content, index);
    }
};
// DeafContentListener overrides nothing; the finish test uses it to check that such a delegate
// gets nothing and the sheet still closes.
struct DeafContentListener : ContentPickerViewDelegate {};

struct TimeListener : TimePickerViewDelegate {
    std::vector<std::pair<TimePickerView*, double>> picks;
    // Records the reporting picker's address, so the test can check that the sheet reports itself.
    void onTimePick(TimePickerView& picker, double date) override { picks.emplace_back(&picker, date); }
};

struct DateListener : CallDatePickerDelegate {
    std::vector<std::pair<std::optional<double>, int>> dates;
    void getDate(std::optional<double> date, int tag) override { dates.emplace_back(date, tag); }
};

// inWindow is true only when the view is a direct subview of the window.
class PickersTest : public support::AppWindowTest {
  protected:
    bool inWindow(const std::shared_ptr<View>& v) const { return v->superview() == window; }
};

TEST_F(PickersTest, TheSheetCoversTheScreenWithAPanelBarAndList) {
    auto sheet = ContentPickerView::initWithArray({"一号楼", "二号楼", "三号楼"});
    // The sheet covers the whole 375 by 667 screen, with its 240-tall panel resting at 667 − 240 =
    // 427.
    EXPECT_EQ(sheet->frame(), (Rect{0, 0, 375, 667}));
    EXPECT_EQ(sheet->shadowView()->backgroundColor(), Color::black());
    EXPECT_EQ(sheet->containView()->frame(), (Rect{0, 427, 375, 240}));
    EXPECT_EQ(sheet->toolBar()->frame(), (Rect{0, 0, 375, 40}));
    EXPECT_EQ(sheet->toolBar()->backgroundColor(), UIColorCommon::colorForBackgoundColor());
    EXPECT_EQ(sheet->pickView()->frame(), (Rect{0, 40, 375, 200}));
    // The left button at x 0 is "取消" and the right one at 375 − 60 = 315 is "完成".
    const std::pair<int, Rect> buttons[] = {{0, {0, 0, 60, 40}}, {1, {315, 0, 60, 40}}};
    for (const auto& [index, frame] : buttons) {
        auto button = std::dynamic_pointer_cast<Button>(sheet->toolBar()->subviews()[std::size_t(index)]);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->currentTitle(), index == 0 ? "取消" : "完成");
        EXPECT_EQ(button->frame(), frame);
        EXPECT_EQ(button->titleColorForState(ControlStateNormal), UIColorCommon::colorForDefaultColor());
        EXPECT_EQ(button->titleLabel()->font().size, 15);
    }
    EXPECT_EQ(sheet->pickView()->numberOfComponents(), 1);
    EXPECT_EQ(sheet->pickView()->numberOfRowsInComponent(0), 3);
    EXPECT_EQ(sheet->pickView()->selectedRowInComponent(0), 0);
    // setSelectedIndex moves the wheel's selected row directly.
    sheet->setSelectedIndex(2);
    EXPECT_EQ(sheet->pickView()->selectedRowInComponent(0), 2);
}

TEST_F(PickersTest, ATapOnARowOfTheWheelSelectsIt) {
    auto sheet = ContentPickerView::initWithArray({"一号楼", "二号楼", "三号楼"});
    window->addSubview(sheet);
    window->layoutIfNeeded();
    ASSERT_TRUE(window->tapViewWithText("二号楼"));
    EXPECT_EQ(sheet->pickView()->selectedRowInComponent(0), 1);
    ASSERT_TRUE(window->tapViewWithText("三号楼"));
    EXPECT_EQ(sheet->pickView()->selectedRowInComponent(0), 2);
}

TEST_F(PickersTest, ShowingSlidesThePanelUpAndListensForTapsOnceItHasArrived) {
    auto sheet = ContentPickerView::initWithArray({"一号楼"});
    sheet->showWithAnimation();
    EXPECT_TRUE(inWindow(sheet));
    // Right after showing, the panel is at its resting y and the shade at half alpha, but no tap
    // recognizer is attached until the 0.3 s slide ends.
    EXPECT_EQ(sheet->containView()->frame().y, 427);
    EXPECT_DOUBLE_EQ(sheet->shadowView()->alpha(), 0.5);
    EXPECT_TRUE(sheet->gestureRecognizers().empty());
    RunLoop::main().advance(0.3s);
    ASSERT_EQ(sheet->gestureRecognizers().size(), 1u);
    EXPECT_TRUE(sheet->gestureRecognizers()[0]->cancelsTouchesInView());
    EXPECT_TRUE(window->findViewWithText("一号楼"));
}

TEST_F(PickersTest, OnlyATapAboveThePanelsRestingPlaceClosesTheSheet) {
    // The device height (647) less the panel (240) is the line: 407.
    const std::pair<double, bool> taps[] = {{100, true}, {406, true}, {415, false}, {500, false}};
    for (const auto& [y, closes] : taps) {
        SCOPED_TRACE(y);
        auto sheet = ContentPickerView::initWithArray({"一号楼", "二号楼"});
        sheet->showWithAnimation();
        RunLoop::main().advance(0.3s);
        window->tap({187, y});
        if (closes) {
            // A closing tap removes the recognizer at once and starts the panel toward 647 and the
            // shade toward alpha 0.
            EXPECT_TRUE(sheet->gestureRecognizers().empty());
            EXPECT_EQ(sheet->containView()->frame().y, 647);
            EXPECT_DOUBLE_EQ(sheet->shadowView()->alpha(), 0);
            EXPECT_TRUE(inWindow(sheet)); // until the slide has ended
        }
        RunLoop::main().advance(0.3s);
        EXPECT_EQ(inWindow(sheet), !closes);
        // Removed so that each tap case starts with a fresh sheet.
        sheet->removeFromSuperview();
    }
}

TEST_F(PickersTest, FinishReportsTheSelectedTextWhenSomeoneListensAndAlwaysCloses) {
    struct Case {
        const char* name;
        std::vector<std::string> array;
        int selected;
        int listener; // 0 none, 1 listening, 2 not implementing the report
        std::vector<std::pair<std::string, int>> reported;
    };
    const std::vector<Case> cases = {
        {"third of three", {"甲", "乙", "丙"}, 2, 1, {{"丙", 2}}},
        {"first by default", {"甲", "乙"}, -1, 1, {{"甲", 0}}},
        {"no texts", {}, 0, 1, {}},
        {"deaf delegate", {"甲"}, 0, 2, {}},
        {"no delegate", {"甲"}, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sheet = ContentPickerView::initWithArray(c.array);
        // A listener is made for every case, even when it is not attached, so an unattached one is
        // expected to record nothing.
        auto listener = std::make_shared<ContentListener>();
        auto deaf = std::make_shared<DeafContentListener>();
        if (c.listener == 1) sheet->setDelegate(listener);
        if (c.listener == 2) sheet->setDelegate(deaf);
        if (c.selected >= 0) sheet->setSelectedIndex(c.selected);
        sheet->showWithAnimation();
        RunLoop::main().advance(0.3s);
        ASSERT_TRUE(window->tapViewWithText("完成"));
        EXPECT_EQ(listener->picks, c.reported);
        RunLoop::main().advance(0.3s);
        EXPECT_FALSE(inWindow(sheet));
    }
}

TEST_F(PickersTest, CancelClosesWithoutReporting) {
    auto sheet = ContentPickerView::initWithArray({"甲"});
    auto listener = std::make_shared<ContentListener>();
    sheet->setDelegate(listener);
    sheet->showWithAnimation();
    RunLoop::main().advance(0.3s);
    ASSERT_TRUE(window->tapViewWithText("取消"));
    RunLoop::main().advance(0.3s);
    EXPECT_FALSE(inWindow(sheet));
    EXPECT_TRUE(listener->picks.empty());
}

TEST_F(PickersTest, TheTimeSheetUsesItsModeAndReportsItselfAndTheDate) {
    const DatePickerMode modes[] = {DatePickerMode::time, DatePickerMode::date, DatePickerMode::dateAndTime,
                                    DatePickerMode::countDownTimer};
    for (auto mode : modes) {
        auto sheet = TimePickerView::initWithTimeMode(mode);
        EXPECT_EQ(sheet->pickView()->datePickerMode(), mode);
        EXPECT_EQ(sheet->pickView()->frame(), (Rect{0, 40, 375, 200}));
        auto listener = std::make_shared<TimeListener>();
        sheet->setDelegate(listener);
        // Each mode gets its own date, 1.7e9 plus the mode's value, so a report from the wrong
        // sheet would not match.
        sheet->pickView()->setDate(1'700'000'000.0 + int(mode));
        sheet->showWithAnimation();
        RunLoop::main().advance(0.3s);
        ASSERT_TRUE(window->tapViewWithText("完成"));
        ASSERT_EQ(listener->picks.size(), 1u);
        // The report carries the sheet itself, not a copy.
        EXPECT_EQ(listener->picks[0].first, sheet.get());
        EXPECT_EQ(listener->picks[0].second, 1'700'000'000.0 + int(mode));
        RunLoop::main().advance(0.3s);
        EXPECT_FALSE(inWindow(sheet));
    }
}

TEST_F(PickersTest, TheDatePanelHasItsButtonsAndPickerAtTheBottom) {
    auto panel = DatePickerView::create({0, 0, 375, 400});
    // The 256-tall white panel sits at the bottom: 400 − 256 = 144; the buttons tagged 100 and 200
    // sit 10 in from the left and right, 375 − 10 − 40 = 325.
    EXPECT_EQ(panel->panel()->frame(), (Rect{0, 144, 375, 256}));
    EXPECT_EQ(panel->panel()->backgroundColor(), Color::white());
    EXPECT_EQ(panel->viewWithTag(100)->frame(), (Rect{10, 0, 40, 40}));
    EXPECT_EQ(panel->viewWithTag(200)->frame(), (Rect{325, 0, 40, 40}));
    // The date picker is made only by show().
    EXPECT_FALSE(panel->datePicker());
    panel->show();
    ASSERT_TRUE(panel->datePicker());
    // 40 for the button row plus 216 for the picker fills the 256-tall panel.
    EXPECT_EQ(panel->datePicker()->frame(), (Rect{0, 40, 375, 216}));
    EXPECT_EQ(panel->datePicker()->datePickerMode(), DatePickerMode::dateAndTime);
}

TEST_F(PickersTest, ConfirmReportsTheDateAndThePanelsOwnTagThenEachButtonTakesThePanelAway) {
    auto listener = std::make_shared<DateListener>();
    std::vector<std::shared_ptr<DatePickerView>> panels;
    for (int tag = 1; tag <= 2; ++tag) {
        auto panel = DatePickerView::create({0, 0, 375, 667});
        panel->setTag(tag);
        panel->setCallDelegate(listener);
        panel->setMinimumDate(2'000'000'000.0); // later than the clock: the picker starts there
        panel->show();
        panel->setMinimumDate(std::nullopt); // read at show time only
        window->addSubview(panel);
        panels.push_back(panel);
    }
    // Tag 200 confirms: the second panel reports the minimum date it had at show time, 2e9, with
    // its own tag 2, and is removed.
    ASSERT_TRUE(window->tapView(panels[1]->viewWithTag(200)));
    ASSERT_EQ(listener->dates.size(), 1u);
    EXPECT_EQ(listener->dates[0].first, std::optional<double>(2'000'000'000.0));
    EXPECT_EQ(listener->dates[0].second, 2);
    EXPECT_FALSE(inWindow(panels[1]));

    // Tag 100 removes the first panel without adding a report.
    ASSERT_TRUE(window->tapView(panels[0]->viewWithTag(100)));
    EXPECT_EQ(listener->dates.size(), 1u);
    EXPECT_FALSE(inWindow(panels[0]));
}

TEST_F(PickersTest, AnotherButtonTagDoesNothing) {
    auto listener = std::make_shared<DateListener>();
    auto panel = DatePickerView::create({0, 0, 375, 667});
    panel->setCallDelegate(listener);
    window->addSubview(panel);
    auto other = Button::create();
    other->setTag(300);
    // touchAction is called directly with a button tagged 300, which matches neither panel button,
    // so nothing is reported or removed.
    panel->touchAction(*other);
    EXPECT_TRUE(inWindow(panel));
    EXPECT_TRUE(listener->dates.empty());
}

TEST_F(PickersTest, TheDatePickerKeepsItsDateWithinTheLimits) {
    auto picker = DatePicker::create();
    picker->setMinimumDate(100.0);
    picker->setMaximumDate(200.0);
    // Dates outside [100, 200] are moved to the nearer limit: 50 becomes 100 and 250 becomes 200.
    const std::pair<double, double> dates[] = {{50, 100}, {150, 150}, {250, 200}};
    for (const auto& [given, kept] : dates) {
        picker->setDate(given);
        EXPECT_EQ(picker->date(), kept);
    }
}

} // namespace
