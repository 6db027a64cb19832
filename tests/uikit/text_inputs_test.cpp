// The shared text inputs and form rows: placeholders, length limits that wait for the input
// method and never split a character, the money field's rules, the presets and the rows' layout.
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Device.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"
#include "uikit/FreshEditCell.h"
#include "uikit/KZQTextField.h"
#include "uikit/KZQTextView.h"
#include "uikit/LabelByChooseButtonCell.h"
#include "uikit/LabelTextFieldCell.h"
#include "uikit/UIColorCommon.h"

#include "tests/support/app/AppWindowTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace vuvar;

namespace {

// put gives every test the same setup: it sets the frame, adds the view to the shared window and
// lays it out, so typing, taps and layout all go through the window as they would in the app.
class TextInputsTest : public support::AppWindowTest {
  protected:
    template <class T> std::shared_ptr<T> put(std::shared_ptr<T> view, const Rect& frame) {
        view->setFrame(frame);
        window->addSubview(view);
        window->layoutIfNeeded();
        return view;
    }
};

// ---- KZQTextView ----

TEST_F(TextInputsTest, TextViewCutsPastedTextToItsLimitBetweenCharacters) {
    struct Case {
        std::int64_t max;
        std::string pasted;
        std::string kept;
    };
    // A limit of 0 or below means no limit. The limit counts UTF-16 units: with 3 there is no room
    // after ab for the two-unit emoji, so it is dropped whole, while 4 takes it. With 2 the text
    // keeps e with its combining accent instead of two bare letters.
    for (const Case& c : {
             Case{10, "一二三四五六七八九十壹贰叁肆伍", "一二三四五六七八九十"},
             Case{0, "一二三四五六七八九十壹贰叁肆伍", "一二三四五六七八九十壹贰叁肆伍"},
             Case{-1, "abcdefghijkl", "abcdefghijkl"},
             Case{3, "ab😀c", "ab"}, // the emoji would be split: it goes whole
             Case{4, "ab😀c", "ab😀"}, Case{2, "e\u0301e\u0301", "e\u0301"}, // a letter keeps its accent
         }) {
        auto view = put(KZQTextView::create(), {0, 100, 300, 100});
        view->setMaxTextCount(c.max);
        view->becomeFirstResponder();
        view->insertText(c.pasted);
        EXPECT_EQ(view->text(), c.kept) << c.max << " " << c.pasted;
        // Each case's view is removed before the next is added, so the window never holds two
        // focused inputs.
        view->removeFromSuperview();
    }
}

// While marked text is showing the limit waits. Once it is unmarked, the 14 units of 你好 plus the
// 12 letters are cut to 4, leaving 你好sh.
TEST_F(TextInputsTest, TextViewLimitWaitsForTheComposedText) {
    auto view = put(KZQTextView::create(), {0, 100, 300, 100});
    view->setMaxTextCount(4);
    view->becomeFirstResponder();
    ASSERT_TRUE(window->typeText("你好"));
    ASSERT_TRUE(window->setMarkedText("shijiehenhao"));
    EXPECT_EQ(view->text(), "你好shijiehenhao") << "nothing is cut while composing";
    ASSERT_TRUE(window->unmarkText());
    EXPECT_EQ(view->text(), "你好sh");
}

TEST_F(TextInputsTest, TextViewShowsItsPlaceholderOnlyWhileEmpty) {
    auto view = put(KZQTextView::create(), {0, 100, 300, 100});
    view->setPlaceholder("请输入内容");
    window->layoutIfNeeded();
    const auto& label = view->placeholderLabel();
    EXPECT_EQ(label->text(), "请输入内容");
    EXPECT_EQ(label->textColor(), UIColorCommon::colorForPlaceholderColor());
    // The label sits at 5,7 inside the 300-wide view, so 290 is the width left after 5 on each
    // side.
    EXPECT_DOUBLE_EQ(label->frame().x, 5);
    EXPECT_DOUBLE_EQ(label->frame().y, 7);
    EXPECT_LE(label->frame().width, 290);
    EXPECT_GT(label->frame().height, 0);
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(view->textColor(), UIColorCommon::colorForTextDuplicateBlackColor());

    // Both typing and deleting through the window, and setting text from code, must update the
    // label; each path is checked in turn.
    view->becomeFirstResponder();
    window->typeText("a");
    EXPECT_TRUE(label->isHidden());
    window->deleteBackward();
    EXPECT_FALSE(label->isHidden());

    view->setText("from code");
    EXPECT_TRUE(label->isHidden());
    view->setText("");
    EXPECT_FALSE(label->isHidden());

    // The placeholder's colour and font follow their setters, and setFont changes the label and
    // the text together.
    view->setPlaceholderColor(Color::fromHex(0xFF0000));
    EXPECT_EQ(label->textColor(), Color::fromHex(0xFF0000));
    view->setFont(Font::system(18));
    EXPECT_EQ(label->font(), Font::system(18));
    EXPECT_EQ(view->font(), Font::system(18));
}

TEST_F(TextInputsTest, TextViewTakesAStyledTextAndShowsThePlaceholderByIt) {
    auto view = put(KZQTextView::create(), {0, 100, 300, 100});
    view->setPlaceholder("请输入内容");
    const auto& label = view->placeholderLabel();
    // A run's range is in bytes: std::string("已回复").size() is 9, three characters of three UTF-8
    // bytes each.
    view->setAttributedText("已回复 物业",
                            {TextRun{0, std::string("已回复").size(), Color::fromHex(0xFF0000), 16.0}});
    EXPECT_TRUE(label->isHidden());
    EXPECT_EQ(view->text(), "已回复 物业");
    ASSERT_EQ(view->textRuns().size(), 1u);
    EXPECT_EQ(view->textRuns()[0].fontSize, 16.0);
    // Empty styled text clears the runs and brings the placeholder back, just as plain empty text
    // does.
    view->setAttributedText("", {});
    EXPECT_FALSE(label->isHidden());
    EXPECT_TRUE(view->textRuns().empty());
    // A plain text drops the runs of the styled one before it.
    view->setAttributedText("甲乙", {TextRun{0, 3, Color::fromHex(0xFF0000), std::nullopt}});
    view->setText("甲乙");
    EXPECT_TRUE(view->textRuns().empty());
}

// ---- KZQTextField ----

TEST_F(TextInputsTest, MoneyFieldTakesFiveDigitsTwoDecimalsAndOnePoint) {
    struct Case {
        std::string typed;
        std::string kept;
    };
    // At most five integer digits, two decimals and one point: a character that breaks a rule is
    // dropped as it is typed, so a sixth digit, a third decimal or a second point never appear.
    for (const Case& c : {Case{"123456", "12345"}, Case{"1.234", "1.23"}, Case{"1.2.", "1.2"},
                          Case{"1..", "1."}, Case{"12345.67", "12345.67"}, Case{"0.05", "0.05"}}) {
        auto field = put(KZQTextField::initForMoney(), {0, 100, 200, 30});
        field->becomeFirstResponder();
        ASSERT_TRUE(window->typeText(c.typed));
        EXPECT_EQ(field->text(), c.kept) << c.typed;
        field->resignFirstResponder();
        field->removeFromSuperview();
    }
}

TEST_F(TextInputsTest, MoneyFieldCompletesTheNumberWhenEditingEnds) {
    struct Case {
        std::string typed;
        std::string completed;
    };
    // Ending editing adds a missing zero on either side of the point: .5 becomes 0.5, 12. becomes
    // 12.0 and a lone point 0.0. Empty text stays empty, and a complete number is left unchanged.
    for (const Case& c :
         {Case{".5", "0.5"}, Case{"12.", "12.0"}, Case{".", "0.0"}, Case{"", ""}, Case{"12.5", "12.5"}}) {
        auto field = put(KZQTextField::initForMoney(), {0, 100, 200, 30});
        field->becomeFirstResponder();
        window->typeText(c.typed);
        field->resignFirstResponder();
        EXPECT_EQ(field->text(), c.completed) << c.typed;
        field->removeFromSuperview();
    }
}

TEST_F(TextInputsTest, LengthLimitIsIgnoredInMoneyModeAndWaitsForTheInputMethodElsewhere) {
    auto money = put(KZQTextField::initForMoney(), {0, 100, 200, 30});
    // A money field ignores the length limit: it reads back as 0, and all four typed digits are
    // kept.
    money->setMaxTextCount(3);
    EXPECT_EQ(money->maxTextCount(), 0);
    money->becomeFirstResponder();
    window->typeText("1234");
    EXPECT_EQ(money->text(), "1234");
    money->resignFirstResponder();

    auto content = put(KZQTextField::initForContent(), {0, 200, 200, 30});
    content->setMaxTextCount(4);
    content->becomeFirstResponder();
    window->typeText("你好");
    window->setMarkedText("shijie");
    EXPECT_EQ(content->text(), "你好shijie");
    window->unmarkText();
    // Once unmarked, the text is cut to 4 units.
    EXPECT_EQ(content->text(), "你好sh");
    // At the limit even the two-unit emoji is refused whole, so the text does not change.
    window->typeText("😀");
    EXPECT_EQ(content->text(), "你好sh");

    // Without a limit nothing is cut; a field that ends editing outside money mode is left as is.
    auto free = put(KZQTextField::initForContent(), {0, 300, 200, 30});
    free->becomeFirstResponder();
    window->typeText(".5.");
    free->resignFirstResponder();
    EXPECT_EQ(free->text(), ".5.");
}

// The three presets differ in text colour, alignment and keyboard. Only the value field has the
// 0.5 border and the 3-point corners. All three share a clear background and vertical centring.
TEST_F(TextInputsTest, FieldPresets) {
    auto content = KZQTextField::initForContent();
    auto value = KZQTextField::initForValue();
    auto money = KZQTextField::initForMoney();
    EXPECT_EQ(content->textColor(), UIColorCommon::colorForTextDuplicateBlackColor());
    EXPECT_EQ(content->contentHorizontalAlignment(), ControlContentHorizontalAlignment::left);
    EXPECT_EQ(content->clearButtonMode(), TextFieldViewMode::whileEditing);
    EXPECT_FALSE(content->isMoney());

    EXPECT_EQ(value->textColor(), UIColorCommon::colorForTextDuplicateColor());
    EXPECT_EQ(value->textAlignment(), TextAlignment::center);
    EXPECT_EQ(value->keyboardType(), KeyboardType::numberPad);
    EXPECT_EQ(value->clearButtonMode(), TextFieldViewMode::never);
    EXPECT_DOUBLE_EQ(value->layer().borderWidth(), 0.5);
    EXPECT_EQ(value->layer().borderColor(), UIColorCommon::colorForLineColor());
    EXPECT_DOUBLE_EQ(value->layer().cornerRadius(), 3);

    EXPECT_TRUE(money->isMoney());
    EXPECT_EQ(money->textAlignment(), TextAlignment::right);
    EXPECT_EQ(money->keyboardType(), KeyboardType::decimalPad);
    for (const auto& field : {content, value, money}) {
        EXPECT_EQ(field->backgroundColor(), Color::clear());
        EXPECT_EQ(field->contentVerticalAlignment(), ControlContentVerticalAlignment::center);
    }
}

// ---- form rows ----

TEST_F(TextInputsTest, LabelTextFieldRowStartsTheFieldWhereTheTitleEnds) {
    // Whatever the title's length, the label keeps its 80-wide frame at x 20. The field therefore
    // always starts at 100 and is 375 minus 100 minus a 10-point right margin, 265 wide.
    for (const std::string title : {"", "姓名", "一个非常非常长的来访登记事由标题"}) {
        auto cell = put(LabelTextFieldCell::create(), {0, 100, 375, 50});
        cell->infoLabel()->setText(title);
        cell->setNeedsLayout();
        window->layoutIfNeeded();
        EXPECT_EQ(cell->infoLabel()->frame(), (Rect{20, 15, 80, 20})) << title;
        EXPECT_EQ(cell->infoTextField()->frame(), (Rect{100, 15, 265, 20})) << title;
        EXPECT_EQ(cell->selectionStyle(), TableViewCellSelectionStyle::none);
        cell->removeFromSuperview();
    }
}

// A new row shows the first choice as selected. Each tap reports the button's index, 0 or 1, even
// a repeat tap on the choice already made, and moves the selected picture to that button.
TEST_F(TextInputsTest, ChooseRowReportsTheTappedChoiceAndSwapsThePictures) {
    auto cell = put(LabelByChooseButtonCell::create(), {0, 100, 375, 44});
    std::vector<int> chosen;
    cell->setDidChooseBlock([&](int index) { chosen.push_back(index); });
    auto selected = Image::named("fresh_btn_selected");
    auto unselected = Image::named("fresh_btn_unselected");
    ASSERT_TRUE(selected && unselected);
    EXPECT_EQ(cell->oneButton()->imageForState(ControlStateNormal), selected) << "a new row shows the first";
    EXPECT_EQ(cell->twoButton()->imageForState(ControlStateNormal), unselected);
    EXPECT_EQ(cell->oneButton()->frame(), (Rect{105, 7, 100, 30}));
    EXPECT_EQ(cell->twoButton()->frame(), (Rect{210, 7, 100, 30}));

    // Taps hit the window at the button's centre in window coordinates, so the window's hit
    // testing finds the button, not a direct call.
    auto tapCentre = [&](const std::shared_ptr<Button>& b) {
        Rect r = b->convertRectToView(b->bounds(), nullptr);
        return window->tap({r.x + r.width / 2, r.y + r.height / 2});
    };
    ASSERT_TRUE(tapCentre(cell->twoButton()));
    ASSERT_TRUE(tapCentre(cell->twoButton()));
    EXPECT_EQ(chosen, (std::vector<int>{1, 1}));
    EXPECT_EQ(cell->oneButton()->imageForState(ControlStateNormal), unselected);
    EXPECT_EQ(cell->twoButton()->imageForState(ControlStateNormal), selected);
    ASSERT_TRUE(tapCentre(cell->oneButton()));
    EXPECT_EQ(chosen, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(cell->oneButton()->imageForState(ControlStateNormal), selected);

    // Once the row leaves the window and its last strong owner drops it, the weak pointer must be
    // expired. A button action that held the row strongly would keep it alive.
    std::weak_ptr<LabelByChooseButtonCell> weak = cell;
    cell->removeFromSuperview();
    cell.reset();
    EXPECT_TRUE(weak.expired()) << "the buttons' actions do not keep the row alive";
}

TEST_F(TextInputsTest, FreshEditRowShowsTitleAndPlaceholderAndHasADoneKey) {
    auto cell = put(FreshEditCell::create(), {0, 100, 375, 44});
    cell->setTitle("联系电话", "请输入手机号");
    window->layoutIfNeeded();
    EXPECT_EQ(cell->label()->text(), "联系电话");
    EXPECT_EQ(cell->editField()->placeholder(), "请输入手机号");
    EXPECT_EQ(cell->editField()->returnKeyType(), ReturnKeyType::done);
    Rect content = cell->contentView()->bounds();
    // The 85-wide label starting at 15 ends at 100, where the field begins and fills the rest of
    // the content width.
    EXPECT_EQ(cell->label()->frame(), (Rect{15, 0, 85, content.height}));
    EXPECT_EQ(cell->editField()->frame(), (Rect{100, 0, content.width - 100, content.height}));
    EXPECT_TRUE(window->visibleTexts().size() > 0);
}

} // namespace
