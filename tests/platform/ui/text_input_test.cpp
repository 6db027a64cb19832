// Text fields and text views: typing through the delegate, marked (input-method) text, the
// notifications, secure entry, UTF-16 ranges, and the keyboard's notifications.
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "tests/support/EditMenu.h"
#include "tests/support/LongText.h"
#include "tests/support/WindowTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace platform;

namespace {

class TextInputTest : public support::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        field = TextField::create({20, 100, 300, 40});
        field->setPlaceholder("请输入手机号");
        window->addSubview(field);
    }
    void TearDown() override {
        window->endEditing(true);
        WindowTest::TearDown();
    }

    // Keeps every notification of those names in `posted`.
    void record(const std::vector<std::string>& names) {
        for (auto& name : names)
            tokens.push_back(NotificationCenter::defaultCenter().addObserver(
                name, [this](const Notification& n) { posted.push_back(n); }));
    }

    std::shared_ptr<TextField> field;
    std::vector<std::shared_ptr<NotificationCenter::Token>> tokens;
    std::vector<Notification> posted;
};

// At most 11 characters, and only digits; logs what it was asked.
struct PhoneNumberRule : TextFieldDelegate {
    std::vector<std::string> asked;
    int changes = 0;
    int ended = 0;
    bool textField_shouldChangeCharactersInRange(TextField& f, TextRange range,
                                                 const std::string& s) override {
        asked.push_back(std::to_string(range.location) + "," + std::to_string(range.length) + " '" + s + "'");
        if (s.empty()) return true;
        if (s.find_first_not_of("0123456789") != std::string::npos) return false;
        return utf16Length(f.text()) - range.length + utf16Length(s) <= 11;
    }
    void textFieldDidChange(TextField&) override { ++changes; }
    void textFieldDidEndEditing(TextField&) override { ++ended; }
};

} // namespace

TEST(TextRanges, CountInUtf16UnitsAndNeverSplitACharacter) {
    struct Case {
        std::string text;
        std::size_t units;
    };
    const Case cases[] = {{"", 0}, {"abc", 3}, {"物业", 2}, {"a😀b", 4}, {std::string("a\xff") + "b", 3}};
    for (const auto& c : cases)
        EXPECT_EQ(utf16Length(c.text), c.units) << c.text;
    EXPECT_EQ(replacingUtf16Range("a😀b", {1, 2}, "X"), "aXb");
    // Half of the surrogate pair rounds back to the character's start.
    EXPECT_EQ(substringUtf16("a😀b", {0, 2}), "a");
    EXPECT_EQ(characterRangeBefore("物业😀", 4), (TextRange{2, 2}));
    EXPECT_EQ(utf16OffsetForUtf8("物业", 3), 1u);
}

// The positions an input keeps for its text answer as the walks over the whole text do, at every
// position and every byte: across the marks they start from (a mark every few dozen characters),
// in plain ASCII (no marks) and in ASCII with one character that is not, in Chinese, with surrogate
// pairs and with bytes that are not UTF-8.
TEST(TextRanges, KeptPositionsAnswerAsTheWholeTextDoes) {
    const std::string invalid = std::string("a\xff\xe4\xb8") + "b\xc3";
    const std::string cases[] = {"",
                                 "abc",
                                 support::filledLines(6, 40),
                                 support::repeatedText("物业😀a\n", 40),
                                 support::repeatedText("😀", 70),
                                 support::repeatedText(invalid + "业", 30),
                                 support::repeatedText("\xff\xfe", 50),
                                 support::filledLines(3, 40) + "业",
                                 "abcdefgh业",
                                 support::filledLines(3, 40) + "业" + support::filledLines(3, 40)};
    for (const std::string& text : cases) {
        const Utf16Positions positions(text);
        const std::size_t units = utf16Length(text);
        EXPECT_EQ(positions.utf16Length(), units) << text;
        for (std::size_t at = 0; at <= units + 2; ++at) {
            EXPECT_EQ(positions.utf8OffsetForUtf16(text, at), utf8OffsetForUtf16(text, at))
                << text << " @" << at;
            EXPECT_EQ(positions.characterRangeBefore(text, at), characterRangeBefore(text, at))
                << text << " @" << at;
            EXPECT_EQ(positions.characterRangeAfter(text, at), characterRangeAfter(text, at))
                << text << " @" << at;
        }
        for (std::size_t byte = 0; byte <= text.size() + 2; ++byte)
            EXPECT_EQ(positions.utf16OffsetForUtf8(text, byte), utf16OffsetForUtf8(text, byte))
                << text << " #" << byte;
    }
}

TEST_F(TextInputTest, TypingGoesThroughTheDelegateWhichMayVeto) {
    auto rule = std::make_shared<PhoneNumberRule>();
    field->setDelegate(rule);
    record({TextField::kTextDidChangeNotification});
    int editingChanged = 0;
    field->addTarget([&] { ++editingChanged; }, ControlEventEditingChanged);

    EXPECT_FALSE(window->typeText("1")); // not first responder yet
    window->tapViewWithText("请输入手机号");
    ASSERT_TRUE(field->isFirstResponder());
    window->typeText("1380013800012");
    EXPECT_EQ(field->text(), "13800138000");
    window->typeText("x");
    EXPECT_EQ(field->text(), "13800138000");
    EXPECT_EQ(rule->asked.front(), "0,0 '1'");
    EXPECT_EQ(rule->asked.back(), "11,0 'x'");
    window->deleteBackward();
    EXPECT_EQ(rule->asked.back(), "10,1 ''");
    EXPECT_EQ(field->text(), "1380013800");
    // Accepted changes only: 11 digits and one deletion.
    EXPECT_EQ(rule->changes, 12);
    EXPECT_EQ(editingChanged, 12);
    ASSERT_EQ(posted.size(), 12u);
    EXPECT_EQ(std::any_cast<std::shared_ptr<TextField>>(posted.back().object), field);

    // Text set by code tells nobody.
    field->setText("10086");
    EXPECT_EQ(rule->changes, 12);
    EXPECT_EQ(posted.size(), 12u);
}

TEST_F(TextInputTest, MarkedTextIsNotOfferedToTheDelegateButIsAnnounced) {
    auto rule = std::make_shared<PhoneNumberRule>();
    field->setDelegate(rule);
    record({TextField::kTextDidChangeNotification});
    field->becomeFirstResponder();
    window->setMarkedText("bei");
    EXPECT_EQ(field->text(), "bei");
    EXPECT_EQ(field->markedText(), "bei");
    EXPECT_EQ(field->markedTextRange(), (TextRange{0, 3}));
    window->setMarkedText("beijing");
    EXPECT_EQ(field->text(), "beijing");
    EXPECT_TRUE(rule->asked.empty());
    // The input method commits the word it shows in place of the letters.
    window->setMarkedText("北京");
    window->unmarkText();
    EXPECT_EQ(field->text(), "北京");
    EXPECT_EQ(field->markedTextRange(), std::nullopt);
    EXPECT_TRUE(rule->asked.empty());
    EXPECT_EQ(posted.size(), 4u);
    EXPECT_EQ(field->selectedRange(), (TextRange{2, 0}));
}

TEST_F(TextInputTest, SecureEntryShowsDotsNotTheText) {
    field->setSecureTextEntry(true);
    field->becomeFirstResponder();
    window->typeText("密码abc");
    EXPECT_EQ(field->text(), "密码abc");
    EXPECT_EQ(field->displayedText(), "•••••");
    EXPECT_EQ(window->findViewWithText("密码abc"), nullptr);
    EXPECT_EQ(window->findViewWithText("•••••"), field);
}

TEST_F(TextInputTest, TheKeyboardAnnouncesItselfWithItsFrame) {
    record({Keyboard::kWillShowNotification, Keyboard::kDidShowNotification, Keyboard::kWillHideNotification,
            Keyboard::kDidHideNotification, TextField::kTextDidEndEditingNotification});
    auto other = TextField::create({20, 200, 300, 40});
    window->addSubview(other);
    auto names = [&] {
        std::vector<std::string> n;
        for (auto& p : posted)
            n.push_back(p.name);
        posted.clear();
        return n;
    };

    ASSERT_TRUE(field->becomeFirstResponder());
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].userInfo[Keyboard::kFrameEndKey], Json::array({0, 667 - 216, 375, 216}));
    EXPECT_EQ(posted[0].userInfo[Keyboard::kFrameBeginKey], Json::array({0, 667, 375, 216}));
    EXPECT_EQ(posted[0].userInfo[Keyboard::kDurationKey], 0.25);
    EXPECT_EQ(names(),
              (std::vector<std::string>{"UIKeyboardWillShowNotification", "UIKeyboardDidShowNotification"}));
    EXPECT_TRUE(Keyboard::shared().isVisible());

    // Moving to another field keeps the keyboard up (it announces itself again).
    other->becomeFirstResponder();
    EXPECT_EQ(names(),
              (std::vector<std::string>{"UITextFieldTextDidEndEditingNotification",
                                        "UIKeyboardWillShowNotification", "UIKeyboardDidShowNotification"}));

    window->endEditing(true);
    EXPECT_FALSE(other->isFirstResponder());
    EXPECT_FALSE(Keyboard::shared().isVisible());
    EXPECT_EQ(names(),
              (std::vector<std::string>{"UIKeyboardWillHideNotification", "UIKeyboardDidHideNotification",
                                        "UITextFieldTextDidEndEditingNotification"}));
    // Removing the editing field from the window ends editing too.
    field->becomeFirstResponder();
    names();
    field->removeFromSuperview();
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(Keyboard::shared().isVisible());
}

TEST_F(TextInputTest, ReturnAsksTheDelegateAndEndOnExitResigns) {
    struct Returns : TextFieldDelegate {
        int returns = 0;
        bool textFieldShouldReturn(TextField& f) override {
            ++returns;
            f.resignFirstResponder();
            return true;
        }
    };
    auto returns = std::make_shared<Returns>();
    field->setDelegate(returns);
    field->becomeFirstResponder();
    EXPECT_TRUE(window->pressReturn());
    EXPECT_EQ(returns->returns, 1);
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(window->pressReturn());
}

TEST_F(TextInputTest, TextViewTypingReturnAndNotifications) {
    struct Limit : TextViewDelegate {
        int changes = 0;
        bool textView_shouldChangeTextInRange(TextView& v, TextRange, const std::string& s) override {
            if (s == "\n") {
                v.resignFirstResponder();
                return false;
            }
            return true;
        }
        void textViewDidChange(TextView&) override { ++changes; }
    };
    auto limit = std::make_shared<Limit>();
    auto view = TextView::create({20, 300, 300, 100});
    view->setDelegate(limit);
    window->addSubview(view);
    record({TextView::kTextDidChangeNotification, TextView::kTextDidEndEditingNotification});
    window->tap({100, 350});
    ASSERT_TRUE(view->isFirstResponder());
    window->typeText("报修内容");
    EXPECT_EQ(view->text(), "报修内容");
    EXPECT_EQ(limit->changes, 4);
    window->setMarkedText("shui");
    EXPECT_EQ(view->text(), "报修内容shui");
    EXPECT_EQ(limit->changes, 5);
    window->setMarkedText("水");
    window->unmarkText();
    EXPECT_EQ(view->text(), "报修内容水");
    window->pressReturn();
    EXPECT_EQ(view->text(), "报修内容水");
    EXPECT_FALSE(view->isFirstResponder());
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.back().name, "UITextViewTextDidEndEditingNotification");
    EXPECT_EQ(std::any_cast<std::shared_ptr<TextView>>(posted.back().object), view);
    EXPECT_NE(window->findViewWithText("报修内容水"), nullptr);
}

namespace {

// A field and a view go through the same editing steps; only line breaks differ.
struct Editor {
    std::string kind;
    std::function<std::shared_ptr<View>(Window&)> make;
};

const std::vector<Editor>& fieldAndView() {
    static const std::vector<Editor> editors{
        {"field",
         [](Window& w) {
             auto f = TextField::create({20, 300, 300, 40});
             w.addSubview(f);
             return std::static_pointer_cast<View>(f);
         }},
        {"view",
         [](Window& w) {
             auto v = TextView::create({20, 300, 300, 100});
             w.addSubview(v);
             return std::static_pointer_cast<View>(v);
         }},
    };
    return editors;
}

struct RefuseEverything : TextFieldDelegate, TextViewDelegate {
    bool textField_shouldChangeCharactersInRange(TextField&, TextRange, const std::string&) override {
        return false;
    }
    bool textView_shouldChangeTextInRange(TextView&, TextRange, const std::string&) override { return false; }
};

} // namespace

TEST_F(TextInputTest, FieldsAndViewsShareOneEditingFlow) {
    const auto& editors = fieldAndView();
    for (const auto& editor : editors) {
        SCOPED_TRACE(editor.kind);
        auto view = editor.make(*window);
        auto* input = dynamic_cast<TextInput*>(view.get());
        ASSERT_TRUE(input);
        const bool single = editor.kind == "field";
        ASSERT_TRUE(view->becomeFirstResponder());
        window->typeText("ab物业");
        struct Step {
            std::string what;
            std::function<void()> act;
            std::string text;
            TextRange selection;
        };
        std::optional<std::string> copied;
        const std::vector<Step> steps{
            {"left", [&] { input->moveCaret(CaretMovement::left, false); }, "ab物业", {3, 0}},
            {"shift+left twice",
             [&] {
                 input->moveCaret(CaretMovement::left, true);
                 input->moveCaret(CaretMovement::left, true);
             },
             "ab物业",
             {1, 2}},
            {"shift+right", [&] { input->moveCaret(CaretMovement::right, true); }, "ab物业", {2, 1}},
            {"copy", [&] { copied = input->copySelection(); }, "ab物业", {2, 1}},
            {"right collapses", [&] { input->moveCaret(CaretMovement::right, false); }, "ab物业", {3, 0}},
            {"paste", [&] { input->paste(*copied); }, "ab物物业", {4, 0}},
            {"home", [&] { input->moveCaret(CaretMovement::lineStart, false); }, "ab物物业", {0, 0}},
            {"delete forward", [&] { input->deleteForward(); }, "b物物业", {0, 0}},
            {"end", [&] { input->moveCaret(CaretMovement::lineEnd, false); }, "b物物业", {4, 0}},
            {"delete at the end", [&] { input->deleteForward(); }, "b物物业", {4, 0}},
            {"select all and cut",
             [&] {
                 input->selectAll();
                 copied = input->cutSelection();
             },
             "",
             {0, 0}},
            {"paste lines", [&] { input->paste("一\n二"); }, single ? "一 二" : "一\n二", {3, 0}},
            {"up", [&] { input->moveCaret(CaretMovement::up, false); }, single ? "一 二" : "一\n二",
             single ? TextRange{0, 0} : TextRange{1, 0}},
            {"down",
             [&] { input->moveCaret(CaretMovement::down, false); },
             single ? "一 二" : "一\n二",
             {3, 0}},
        };
        for (const auto& step : steps) {
            step.act();
            EXPECT_EQ(input->text(), step.text) << step.what;
            EXPECT_EQ(input->selectedRange(), step.selection) << step.what;
        }
        EXPECT_EQ(copied, "b物物业");

        // Cutting, pasting and deleting forward are changes a delegate may refuse.
        auto refuse = std::make_shared<RefuseEverything>();
        if (auto* f = dynamic_cast<TextField*>(view.get())) f->setDelegate(refuse);
        if (auto* v = dynamic_cast<TextView*>(view.get())) v->setDelegate(refuse);
        input->selectAll();
        EXPECT_EQ(input->cutSelection(), std::nullopt);
        input->paste("x");
        input->moveCaret(CaretMovement::lineStart, false);
        input->deleteForward();
        EXPECT_EQ(input->text(), single ? "一 二" : "一\n二");
        view->resignFirstResponder();
        view->removeFromSuperview();
    }
}

// Whatever a paste brings, the input gets valid UTF-8 (U+FFFD for each byte that is not), and never
// holds more than the bound (kPasteLimit bytes, in whole characters from the paste's start: a text
// copied by mistake, a whole file, does not hold the input up): a paste cut at it is told (the
// store's tip), typing past it adds nothing.
TEST_F(TextInputTest, APasteIsValidUtf8AndOneCutAtTheBoundIsTold) {
    const std::string fffd = "\xEF\xBF\xBD";
    const std::string full(kPasteLimit, 'a');
    auto repeated = [](const std::string& unit, std::size_t times) {
        std::string text;
        for (std::size_t i = 0; i < times; ++i)
            text += unit;
        return text;
    };
    const struct {
        const char* what;
        std::string before; // the input's text, all of it selected when `replaceAll`
        bool replaceAll;
        std::string pasted;
        std::string after;
        bool cut;
    } cases[] = {
        {"valid text", "", false, "物业管家", "物业管家", false},
        {"a stray byte", "", false,
         "a\xff"
         "b",
         "a" + fffd + "b", false},
        {"a character cut short", "", false, "物\xe4\xb8", "物" + fffd + fffd, false},
        {"a NUL", "", false, std::string("a\0b", 3), "a" + fffd + "b", false},
        {"just the bound", "", false, full, full, false},
        {"past the bound", "", false, full + "bcdef", full, true},
        // 65,536 bytes end in the middle of the 21,846th character.
        {"Chinese past the bound", "", false, repeated("物", 30000), repeated("物", 21845), true},
        {"into text that leaves less room", "物业", false, full, "物业" + full.substr(6), true},
        {"in place of a selection, which leaves its room", "物业", true, full, full, false},
        {"into a full input", full, false, "x", full, true},
        {"stray bytes up to the bound", "", false, std::string(kPasteLimit, '\x80'),
         [&] {
             std::string mended;
             while (mended.size() + fffd.size() <= kPasteLimit)
                 mended += fffd;
             return mended;
         }(),
         true},
    };
    int told = 0;
    Pasteboard::general().setStore({[](const Pasteboard::Answer& answer) { answer(""); },
                                    [](const std::string&) {}, nullptr, [&] { ++told; }});
    for (const auto& editor : fieldAndView()) {
        auto view = editor.make(*window);
        auto* input = dynamic_cast<TextInput*>(view.get());
        ASSERT_TRUE(input);
        ASSERT_TRUE(view->becomeFirstResponder());
        for (const auto& c : cases) {
            SCOPED_TRACE(editor.kind + ": " + c.what);
            input->selectAll();
            input->deleteBackward();
            if (!c.before.empty()) input->paste(c.before);
            if (c.replaceAll) input->selectAll();
            told = 0;
            input->paste(c.pasted);
            EXPECT_EQ(input->text().size(), c.after.size());
            EXPECT_TRUE(input->text() == c.after);
            EXPECT_EQ(told, c.cut ? 1 : 0);
            // Typing at the bound adds nothing.
            if (input->text().size() == kPasteLimit) {
                input->insertText("z");
                EXPECT_EQ(input->text().size(), kPasteLimit);
            }
        }
        view->resignFirstResponder();
        view->removeFromSuperview();
    }
}

// The pasteboard's text may come later (another program holds it): it goes where the selection
// was when the paste was asked for, unless the text changed meanwhile (then where the caret is);
// an input no longer edited, or gone, takes nothing.
TEST_F(TextInputTest, APasteThatComesLaterGoesWhereItWasAskedFor) {
    std::vector<Pasteboard::Answer> asked;
    Pasteboard::general().setStore(
        {[&](Pasteboard::Answer answer) { asked.push_back(std::move(answer)); }, [](const std::string&) {}});
    const struct {
        const char* what;
        std::function<void(View&, TextInput&)> meanwhile;
        std::string after;
        TextRange selection;
    } cases[] = {
        {"nothing happens meanwhile", [](View&, TextInput&) {}, "物业X管家", {3, 0}},
        {"the caret moves meanwhile",
         [](View&, TextInput& in) { in.moveCaret(CaretMovement::lineEnd, false); },
         "物业X管家",
         {3, 0}},
        {"a letter is typed meanwhile",
         [](View&, TextInput& in) {
             in.moveCaret(CaretMovement::lineEnd, false);
             in.insertText("!");
         },
         "物业管家!X",
         {6, 0}},
        {"editing ended meanwhile",
         [](View& v, TextInput&) { v.resignFirstResponder(); },
         "物业管家",
         {2, 0}},
    };
    for (const auto& editor : fieldAndView()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(editor.kind + ": " + c.what);
            auto view = editor.make(*window);
            auto* input = dynamic_cast<TextInput*>(view.get());
            ASSERT_TRUE(input);
            ASSERT_TRUE(view->becomeFirstResponder());
            input->insertText("物业管家");
            input->moveCaret(CaretMovement::left, false);
            input->moveCaret(CaretMovement::left, false);
            asked.clear();
            input->pasteFromPasteboard();
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(input->text(), "物业管家") << "nothing until the text comes";
            c.meanwhile(*view, *input);
            asked.front()("X");
            EXPECT_EQ(input->text(), c.after);
            EXPECT_EQ(input->selectedRange(), c.selection);
            view->resignFirstResponder();
            view->removeFromSuperview();
        }
        // The input is gone when the text comes.
        auto view = editor.make(*window);
        ASSERT_TRUE(view->becomeFirstResponder());
        asked.clear();
        dynamic_cast<TextInput&>(*view).pasteFromPasteboard();
        view->resignFirstResponder();
        view->removeFromSuperview();
        view.reset();
        ASSERT_EQ(asked.size(), 1u);
        asked.front()("X");
    }
}

TEST_F(TextInputTest, ThePasteboardKeepsItsTextUnlessAStoreHoldsIt) {
    auto& board = Pasteboard::general();
    // What a read answers (the store's answers come when it gives them).
    auto read = [&] {
        std::optional<std::string> answered;
        board.readString([&](std::string text) { answered = std::move(text); });
        return answered;
    };
    board.setString("自己的");
    EXPECT_EQ(board.string(), "自己的");
    EXPECT_EQ(read(), "自己的");
    std::string desktop = "桌面的";
    // A store that answers later, as the desktop's clipboard does.
    std::vector<Pasteboard::Answer> asked;
    board.setStore({[&](Pasteboard::Answer answer) { asked.push_back(std::move(answer)); },
                    [&](const std::string& text) { desktop = text; }});
    EXPECT_EQ(read(), std::nullopt);
    ASSERT_EQ(asked.size(), 1u);
    std::optional<std::string> later;
    board.readString([&](std::string text) { later = std::move(text); });
    asked.back()(desktop);
    EXPECT_EQ(later, "桌面的");
    board.setString("复制的");
    EXPECT_EQ(desktop, "复制的");
    // Its own text stays as it was meanwhile.
    EXPECT_EQ(board.string(), "自己的");
    // A store that cannot tell whether it holds a text may hold one.
    EXPECT_TRUE(board.hasStrings());
    // One that can is asked that, never for the text.
    bool holds = true;
    asked.clear();
    board.setStore({[&](Pasteboard::Answer answer) { asked.push_back(std::move(answer)); },
                    [&](const std::string& text) { desktop = text; }, [&] { return holds; }});
    EXPECT_TRUE(board.hasStrings());
    holds = false;
    EXPECT_FALSE(board.hasStrings());
    EXPECT_TRUE(asked.empty());
    // Without the store (or with half of one) the pasteboard's own text is back.
    board.setStore({[&](Pasteboard::Answer answer) { answer(desktop); }, nullptr});
    EXPECT_EQ(read(), "自己的");
    board.setStore({});
    EXPECT_EQ(read(), "自己的");
    EXPECT_TRUE(board.hasStrings());
}

// A long press on an input that can be edited begins editing and shows "粘贴" while the pasteboard
// holds text; the command puts the text where the finger was, not where the caret was before.
TEST_F(TextInputTest, ALongPressOffersToPasteThePasteboardsText) {
    auto& board = Pasteboard::general();
    for (const auto& editor : fieldAndView()) {
        SCOPED_TRACE(editor.kind);
        auto view = editor.make(*window);
        auto* input = dynamic_cast<TextInput*>(view.get());
        ASSERT_TRUE(input);
        const Point at = window->visibleRect(*view).center();
        // Nothing to paste: no menu, the touch is an ordinary one.
        board.setString("");
        window->longPress(at);
        EXPECT_FALSE(MenuController::shared().isMenuVisible());
        EXPECT_TRUE(view->isFirstResponder());
        window->typeText("您好");
        input->moveCaret(CaretMovement::lineStart, false);
        view->resignFirstResponder();

        board.setString("物业\n管家");
        window->longPress(at);
        EXPECT_TRUE(view->isFirstResponder()) << "the press begins editing";
        ASSERT_TRUE(MenuController::shared().isMenuVisible());
        const double tip = MenuController::shared().menuView()->frame().maxY();
        EXPECT_GE(tip, window->visibleRect(*view).y) << "it points into the input from above";
        EXPECT_LE(tip, window->visibleRect(*view).maxY());
        ASSERT_TRUE(window->tapViewWithText("粘贴"));
        EXPECT_FALSE(MenuController::shared().isMenuVisible());
        // The press is past a field's text and below a view's.
        EXPECT_EQ(input->text(), editor.kind == "field" ? "您好物业 管家" : "您好物业\n管家");
        EXPECT_TRUE(view->isFirstResponder());
        view->resignFirstResponder();
        view->removeFromSuperview();
    }
    // An input that cannot be edited offers nothing.
    auto readOnly = TextView::create({20, 300, 300, 100});
    readOnly->setEditable(false);
    auto disabled = TextField::create({20, 450, 300, 40});
    disabled->setEnabled(false);
    for (const auto& view :
         {std::static_pointer_cast<View>(readOnly), std::static_pointer_cast<View>(disabled)}) {
        window->addSubview(view);
        window->longPress(window->visibleRect(*view).center());
        EXPECT_FALSE(MenuController::shared().isMenuVisible());
        EXPECT_FALSE(view->isFirstResponder());
    }
    EXPECT_EQ(readOnly->text(), "");
    EXPECT_EQ(disabled->text(), "");
}

TEST_F(TextInputTest, ALongTextScrollsSidewaysSoTheCaretStaysInView) {
    // Wide digits, then thin dots: which part is in view shows in the ink at the field's right.
    const std::string text = std::string(30, '8') + std::string(12, '.');
    window->setBackgroundColor(Color::white());
    auto narrow = TextField::create({20, 300, 160, 40});
    narrow->setFont(Font::system(17));
    window->addSubview(narrow);
    auto inkAtRight = [&] {
        auto image = Renderer::render(*window);
        Rect r = narrow->frame();
        int ink = 0;
        for (int y = int(r.y * 2); y < int(r.maxY() * 2); ++y)
            for (int x = int((r.maxX() - 40) * 2); x < int(r.maxX() * 2); ++x)
                if (Color c = image->pixel(x, y); c.r < 0.5 && c.b < 0.5) ++ink; // the text, not the caret
        return ink;
    };
    auto caretInside = [&] {
        Rect caret = narrow->caretRect();
        return caret.width > 0 && caret.x >= 0 && caret.maxX() <= narrow->bounds().maxX();
    };

    narrow->setText(text);
    const int startInk = inkAtRight(); // not edited: the start (digits) shows
    ASSERT_GT(startInk, 100);
    narrow->becomeFirstResponder(); // the caret at the end: the dots show
    EXPECT_TRUE(caretInside());
    EXPECT_LT(inkAtRight(), startInk / 3);
    window->typeText("8888888888");
    EXPECT_TRUE(caretInside()) << "typing keeps the caret in view";
    EXPECT_GT(inkAtRight(), startInk / 2);
    narrow->moveCaret(CaretMovement::lineStart, false);
    EXPECT_TRUE(caretInside());
    EXPECT_NEAR(narrow->caretRect().x, 0, 1);
    narrow->moveCaret(CaretMovement::lineEnd, false);
    EXPECT_TRUE(caretInside());
    EXPECT_GT(narrow->caretRect().x, narrow->bounds().width - 10);
    narrow->resignFirstResponder(); // the start shows again
    EXPECT_EQ(narrow->caretRect(), Rect{});
    EXPECT_EQ(inkAtRight(), startInk);
}

namespace {

using support::menuTitles;

// Where the text's character at a byte offset stands in the window: on its line (a text view's
// lines are the text's own, none wrapped), `along` of the way from its left edge to its right one,
// as the input draws it.
Point pointAtCharacter(View& view, const std::string& text, std::size_t byte, double along = 0.5) {
    const std::size_t next = byte + (static_cast<unsigned char>(text[byte]) < 0x80 ? 1 : 3);
    const std::size_t lineStart = byte == 0 ? 0 : text.rfind('\n', byte - 1) + 1;
    const auto line = static_cast<double>(std::count(text.begin(), text.begin() + byte, '\n'));
    auto xAt = [&](std::size_t at, const Font& font) {
        return TextLayout::measureText(text.substr(lineStart, at - lineStart), font, {0, 0}).width;
    };
    auto xAlong = [&](const Font& font) {
        return xAt(byte, font) + along * (xAt(next, font) - xAt(byte, font));
    };
    if (auto* field = dynamic_cast<TextField*>(&view)) {
        const Rect t = field->textRectForBounds(field->bounds());
        return view.convertPointToView({t.x + xAlong(field->font()), t.midY()}, nullptr);
    }
    auto& textView = dynamic_cast<TextView&>(view);
    const Rect t = textView.textRect();
    return view.convertPointToView(
        {t.x + xAlong(textView.font()), t.y + TextLayout::lineHeight(textView.font()) * (line + 0.5)},
        nullptr);
}

} // namespace

// A tap puts the caret at the place nearest the finger, the tap that begins editing as well as one
// while editing, and what is typed goes there; a long press puts it there before its menu, so that
// pasting does too. Past a line's end is that line's end, below a text view's last line the text's
// end; a field's one line takes a tap anywhere across its height.
TEST_F(TextInputTest, ATapOrALongPressPutsTheCaretWhereTheFingerIs) {
    struct Case {
        const char* what;
        // Where the finger goes on the input showing `text`.
        std::function<Point(View& view, const std::string& text)> at;
        std::size_t field, view; // the caret's UTF-16 position that follows
    };
    auto onCharacter = [](std::string character, double along) {
        return [=](View& view, const std::string& text) {
            return pointAtCharacter(view, text, text.find(character), along);
        };
    };
    const std::vector<Case> cases{
        {"the start of the first line", onCharacter("A", 0.2), 0, 0},
        {"inside a word", onCharacter("D", 0.7), 4, 4},
        {"past the end of the first line",
         [this](View& view, const std::string& text) {
             const Point onA = pointAtCharacter(view, text, 0);
             return Point{window->visibleRect(view).maxX() - 10, onA.y};
         },
         19, 16},
        {"below the text",
         [this](View& view, const std::string& text) {
             const Point onB = pointAtCharacter(view, text, 1, 0.3);
             return Point{onB.x, window->visibleRect(view).maxY() - 4};
         },
         1, 20},
        {"on a Chinese character", onCharacter("二", 0.7), 18, 19},
    };
    Pasteboard::general().setString("X");
    for (const auto& editor : fieldAndView()) {
        auto view = editor.make(*window);
        auto* input = dynamic_cast<TextInput*>(view.get());
        ASSERT_TRUE(input);
        const bool single = editor.kind == "field";
        const std::string text = single ? "ABCDEFGHIJKLMNOP第二行" : "ABCDEFGHIJKLMNOP\n第二行";
        for (const auto& c : cases) {
            for (const bool editing : {false, true}) {
                for (const bool press : {false, true}) {
                    SCOPED_TRACE(editor.kind + ": " + c.what + (editing ? ", editing" : ", not editing") +
                                 (press ? ", a long press" : ", a tap"));
                    view->resignFirstResponder();
                    if (single)
                        dynamic_cast<TextField&>(*view).setText(text);
                    else
                        dynamic_cast<TextView&>(*view).setText(text);
                    if (editing) ASSERT_TRUE(view->becomeFirstResponder()); // the caret at the end
                    const Point at = c.at(*view, text);
                    const std::size_t caret = single ? c.field : c.view;
                    if (press) {
                        window->longPress(at);
                        EXPECT_EQ(input->selectedRange(), (TextRange{caret, 0}));
                        ASSERT_TRUE(window->tapViewWithText("粘贴"));
                    } else {
                        window->tap(at);
                        EXPECT_EQ(input->selectedRange(), (TextRange{caret, 0}));
                        window->typeText("X");
                    }
                    EXPECT_TRUE(view->isFirstResponder());
                    EXPECT_EQ(input->text(), replacingUtf16Range(text, {caret, 0}, "X"));
                }
            }
        }
        view->resignFirstResponder();
        view->removeFromSuperview();
    }
}

// What the long press offers depends on the input and the pasteboard: choosing a word or all of
// the text when it holds text, cutting and copying a selection (never a secure entry's), pasting
// while the pasteboard holds text. Nothing at all leaves the touch an ordinary one.
TEST_F(TextInputTest, TheEditMenuOffersWhatTheInputAndThePasteboardAllow) {
    struct Case {
        const char* what;
        const char* text;
        bool selected;
        bool secure;
        const char* pasteboard;
        std::vector<std::string> menu;
    };
    const std::vector<Case> cases{
        {"empty, nothing to paste", "", false, false, "", {}},
        {"empty, text to paste", "", false, false, "物业", {"粘贴"}},
        {"text, nothing to paste", "hello world", false, false, "", {"选择", "全选"}},
        {"text, text to paste", "hello world", false, false, "物业", {"选择", "全选", "粘贴"}},
        {"a selection, nothing to paste", "hello world", true, false, "", {"剪切", "复制"}},
        {"a selection, text to paste", "hello world", true, false, "物业", {"剪切", "复制", "粘贴"}},
        {"a secure selection", "hello world", true, true, "物业", {"粘贴"}},
        // The words of a hidden text are not told by choosing one.
        {"secure text", "hello world", false, true, "", {"全选"}},
    };
    for (const auto& editor : fieldAndView()) {
        for (const auto& c : cases) {
            if (c.secure && editor.kind != "field") continue;
            SCOPED_TRACE(editor.kind + ": " + c.what);
            auto view = editor.make(*window);
            auto* input = dynamic_cast<TextInput*>(view.get());
            ASSERT_TRUE(input);
            if (auto* f = dynamic_cast<TextField*>(view.get())) {
                f->setSecureTextEntry(c.secure);
                f->setText(c.text);
            } else {
                dynamic_cast<TextView&>(*view).setText(c.text);
            }
            if (c.selected) {
                ASSERT_TRUE(view->becomeFirstResponder());
                input->moveCaret(CaretMovement::left, true);
                input->moveCaret(CaretMovement::left, true);
            }
            Pasteboard::general().setString(c.pasteboard);
            window->longPress(window->visibleRect(*view).center());
            EXPECT_EQ(menuTitles(), c.menu);
            EXPECT_TRUE(view->isFirstResponder()) << "the press begins editing, with a menu or without";
            MenuController::shared().hideMenu();
            view->resignFirstResponder();
            view->removeFromSuperview();
        }
    }
}

// Each command does what it says: choosing selects the word pressed (and the menu comes again for
// it), copying and cutting fill the pasteboard, choosing all selects the whole text, and typing
// and deleting work on the selection.
TEST_F(TextInputTest, TheEditMenusCommandsActOnTheSelection) {
    auto& board = Pasteboard::general();
    const std::string text = "hello world again";
    for (const auto& editor : fieldAndView()) {
        SCOPED_TRACE(editor.kind);
        auto view = editor.make(*window);
        auto* input = dynamic_cast<TextInput*>(view.get());
        ASSERT_TRUE(input);
        if (auto* f = dynamic_cast<TextField*>(view.get()))
            f->setText(text);
        else
            dynamic_cast<TextView&>(*view).setText(text);
        board.setString("");

        // On "world": choosing selects it and offers what a selection can take.
        window->longPress(pointAtCharacter(*view, text, 7));
        ASSERT_TRUE(window->tapViewWithText("选择"));
        EXPECT_EQ(input->selectedRange(), (TextRange{6, 5}));
        EXPECT_EQ(menuTitles(), (std::vector<std::string>{"剪切", "复制"})) << "the menu comes again";
        ASSERT_TRUE(window->tapViewWithText("复制"));
        EXPECT_EQ(board.string(), "world");
        EXPECT_EQ(input->text(), text);
        EXPECT_FALSE(MenuController::shared().isMenuVisible());

        // Typing replaces the selection.
        window->typeText("there");
        EXPECT_EQ(input->text(), "hello there again");

        // Just past a word's end (on the space after it) the word before is chosen.
        window->longPress(pointAtCharacter(*view, input->text(), 5, 0.2));
        ASSERT_TRUE(window->tapViewWithText("选择"));
        EXPECT_EQ(input->selectedRange(), (TextRange{0, 5}));
        window->longPress(pointAtCharacter(*view, input->text(), 1));
        ASSERT_TRUE(window->tapViewWithText("剪切"));
        EXPECT_EQ(board.string(), "hello");
        EXPECT_EQ(input->text(), " there again");

        // All of it, then the delete key takes the selection away.
        window->longPress(pointAtCharacter(*view, input->text(), 3));
        ASSERT_TRUE(window->tapViewWithText("全选"));
        EXPECT_EQ(input->selectedRange(), (TextRange{0, utf16Length(" there again")}));
        window->deleteBackward();
        EXPECT_EQ(input->text(), "");

        // And what was cut goes back in.
        window->longPress(window->visibleRect(*view).center());
        ASSERT_TRUE(window->tapViewWithText("粘贴"));
        EXPECT_EQ(input->text(), "hello");
        view->resignFirstResponder();
        view->removeFromSuperview();
    }
}

// Chinese has no spaces: choosing takes a word of the dictionary, not the whole run of characters.
TEST_F(TextInputTest, ChoosingInChineseTakesOneWord) {
    const std::string text = "物业管家您好";
    field->setText(text);
    window->longPress(pointAtCharacter(*field, text, 0));
    ASSERT_TRUE(window->tapViewWithText("选择"));
    const TextRange chosen = field->selectedRange();
    EXPECT_EQ(chosen.location, 0u);
    EXPECT_GT(chosen.length, 0u);
    EXPECT_LT(chosen.length, utf16Length(text));
}

// The selection is drawn: its ink is the tint's, behind the chosen characters only.
TEST_F(TextInputTest, TheSelectionIsDrawn) {
    window->setBackgroundColor(Color::white());
    for (const auto& editor : fieldAndView()) {
        SCOPED_TRACE(editor.kind);
        auto view = editor.make(*window);
        auto* input = dynamic_cast<TextInput*>(view.get());
        ASSERT_TRUE(view->becomeFirstResponder());
        window->typeText("hello world");
        auto tinted = [&](Point at) {
            auto image = Renderer::render(*window);
            const Color c = image->pixel(int(at.x * 2), int(at.y * 2));
            return c.b > c.r + 0.1; // the tint, pale
        };
        const Point onWorld = pointAtCharacter(*view, input->text(), 8);
        const Point onHello = pointAtCharacter(*view, input->text(), 2);
        EXPECT_FALSE(tinted({onWorld.x, onWorld.y - 6}));
        input->moveCaret(CaretMovement::left, true);
        for (int i = 0; i < 4; ++i)
            input->moveCaret(CaretMovement::left, true);
        EXPECT_TRUE(tinted({onWorld.x, onWorld.y - 6}));
        EXPECT_FALSE(tinted({onHello.x, onHello.y - 6}));
        view->resignFirstResponder();
        view->removeFromSuperview();
    }
}

// A text view the keyboard half covers keeps its caret in the part above the keyboard whatever moves
// it: typing line after line, a line break, a deletion, a paste and the caret keys, also after the
// view was scrolled away from it.
TEST_F(TextInputTest, ATextViewKeepsItsCaretAboveTheKeyboard) {
    auto view = TextView::create({20, 380, 300, 200});
    view->setFont(Font::system(14));
    window->addSubview(view);
    const EdgeInsets inset = view->contentInset();
    ASSERT_TRUE(view->becomeFirstResponder());
    RunLoop::main().runUntilIdle();
    const double keyboardTop = Keyboard::shared().frame().y;
    ASSERT_LT(keyboardTop, view->frame().maxY()) << "the keyboard covers the view's lower part";
    ASSERT_GT(keyboardTop, view->frame().y + 40);
    // The caret in the window: inside the view and above the keyboard.
    auto caretInSight = [&] {
        const Rect caret = view->convertRectToView(view->caretRect(), nullptr);
        const Rect shown = window->visibleRect(*view);
        return caret.height > 0 && caret.y >= shown.y - 0.5 && caret.maxY() <= shown.maxY() + 0.5 &&
               caret.maxY() <= keyboardTop + 0.5;
    };
    for (int line = 1; line <= 15; ++line) {
        window->typeText("第" + std::to_string(line) + "行");
        EXPECT_TRUE(caretInSight()) << "typing line " << line;
        if (line < 15) window->pressReturn();
        EXPECT_TRUE(caretInSight()) << "return after line " << line;
    }
    EXPECT_GT(view->contentOffset().y, 0) << "the view scrolled";

    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const std::vector<Step> steps{
        {"up to the first line",
         [&] {
             for (int i = 0; i < 14; ++i)
                 view->moveCaret(CaretMovement::up, false);
         }},
        {"down to the last line",
         [&] {
             for (int i = 0; i < 14; ++i)
                 view->moveCaret(CaretMovement::down, false);
         }},
        {"backspace after scrolling away",
         [&] {
             view->setContentOffset({0, 0});
             window->deleteBackward();
         }},
        {"typing after scrolling away",
         [&] {
             view->setContentOffset({0, 0});
             window->typeText("行");
         }},
        {"a paste of many lines", [&] { view->paste("一\n二\n三\n四\n五\n六\n七\n八"); }},
        {"select all", [&] { view->selectAll(); }},
        {"right", [&] { view->moveCaret(CaretMovement::right, false); }},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_TRUE(caretInSight()) << step.what;
    }
    EXPECT_EQ(view->text().rfind("第1行\n第2行", 0), 0u);
    // The room made below the text for the keyboard goes with it.
    view->resignFirstResponder();
    EXPECT_EQ(view->contentInset(), inset);
    EXPECT_LE(view->contentOffset().y, view->maximumContentOffset().y);
}

using support::filledLines;
using support::inkIn;

// A view holding as much as an input takes, in more lines than a label shows, shows all of it:
// scrolled to its end its last line is drawn, a letter typed there is drawn, and a tap on the last
// line or below it puts the caret there.
TEST_F(TextInputTest, ATextViewShowsAllItHolds) {
    window->setBackgroundColor(Color::white());
    auto view = TextView::create({20, 80, 300, 120});
    view->setFont(Font::system(14));
    window->addSubview(view);
    const std::string text = filledLines(2000, 32);
    ASSERT_LE(text.size(), kPasteLimit);
    ASSERT_GT(text.size(), 60'000u);
    view->setText(text);
    ASSERT_TRUE(view->becomeFirstResponder()); // the caret at the end, in sight
    RunLoop::main().runUntilIdle();
    window->layoutIfNeeded();
    const double line = TextLayout::lineHeight(view->font());
    EXPECT_GT(view->contentSize().height, 1999 * line) << "every line has its place";
    EXPECT_GT(view->contentOffset().y, 1990 * line) << "scrolled to the end";

    // The last line, in the window.
    const Rect caret = view->convertRectToView(view->caretRect(), nullptr);
    const Rect shown = window->visibleRect(*view);
    ASSERT_GE(caret.y, shown.y);
    ASSERT_LE(caret.maxY(), shown.maxY());
    const Rect lastLine{shown.x, caret.y, caret.x - shown.x, caret.height};
    EXPECT_GT(inkIn(*window, lastLine), 50) << "the last line is drawn";

    // A letter typed at the end is drawn just after the caret.
    const Rect after{caret.x + 1, caret.y, 12, caret.height};
    const int blank = inkIn(*window, after);
    ASSERT_TRUE(window->typeText("W"));
    EXPECT_EQ(view->text(), text + "W");
    EXPECT_GT(inkIn(*window, after), blank + 10) << "the typed letter is drawn";

    // Taps on the last line and below it.
    struct Tap {
        const char* what;
        Point at;
        std::size_t caret;
    };
    const std::size_t lastLineStart = utf16Length(text.substr(0, text.rfind('\n') + 1));
    const std::vector<Tap> taps{
        {"at the start of the last line", {shown.x + 2, caret.midY()}, lastLineStart},
        {"past the end of the last line", {shown.maxX() - 4, caret.midY()}, utf16Length(text) + 1},
        {"below the last line",
         {shown.x + 40, std::min(shown.maxY() - 2, caret.maxY() + 6)},
         utf16Length(text) + 1},
    };
    for (const auto& tap : taps) {
        SCOPED_TRACE(tap.what);
        view->setSelectedRange({0, 0});
        view->setContentOffset({0, view->maximumContentOffset().y});
        window->tap(tap.at);
        EXPECT_EQ(view->selectedRange(), (TextRange{tap.caret, 0}));
    }
    view->resignFirstResponder();
}

// A paste of more lines than a label shows brings its last line into sight.
TEST_F(TextInputTest, APasteOfManyLinesShowsItsLastLine) {
    window->setBackgroundColor(Color::white());
    auto view = TextView::create({20, 80, 300, 120});
    window->addSubview(view);
    ASSERT_TRUE(view->becomeFirstResponder());
    const std::string pasted = filledLines(1100, 14);
    view->paste(pasted);
    RunLoop::main().runUntilIdle();
    window->layoutIfNeeded();
    ASSERT_EQ(view->text(), pasted);
    const Rect caret = view->convertRectToView(view->caretRect(), nullptr);
    const Rect shown = window->visibleRect(*view);
    ASSERT_GE(caret.y, shown.y);
    ASSERT_LE(caret.maxY(), shown.maxY());
    EXPECT_GT(inkIn(*window, {shown.x, caret.y, caret.x - shown.x, caret.height}), 50)
        << "line 1,100 is drawn";
    // It is the line's own text: a tap at its start puts the caret before "line 1100".
    window->tap({shown.x + 2, caret.midY()});
    EXPECT_EQ(view->selectedRange().location, utf16Length(pasted.substr(0, pasted.find("line 1100"))));
    view->resignFirstResponder();
}

// A view that only shows a text (one set from code, as a server sent it) shows as much as a label
// does, however long the text.
TEST_F(TextInputTest, AViewThatCannotBeEditedShowsWhatALabelShows) {
    auto view = TextView::create({20, 80, 300, 120});
    view->setEditable(false);
    window->addSubview(view);
    const double line = TextLayout::lineHeight(view->font());
    struct Case {
        const char* what;
        std::string text;
        double height; // of the text
    };
    const std::vector<Case> cases{
        {"2,000 short lines", filledLines(2000, 12), TextLayout::maxLayoutLines * line},
        {"a few lines", filledLines(3, 12), 3 * line},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        view->setText(c.text);
        window->layoutIfNeeded();
        const EdgeInsets inset = view->textContainerInset();
        EXPECT_NEAR(view->contentSize().height - inset.top - inset.bottom, c.height, 1.0);
    }
}

// A field holding as much as an input takes on its one line shows all of it: its end is drawn by
// the caret, a letter typed there is drawn, and a tap there puts the caret under the finger.
TEST_F(TextInputTest, ATextFieldShowsAllItHolds) {
    window->setBackgroundColor(Color::white());
    ASSERT_TRUE(field->becomeFirstResponder());
    std::string text = filledLines(2000, 32);
    field->paste(text);
    std::replace(text.begin(), text.end(), '\n', ' ');
    ASSERT_TRUE(field->text() == text);
    ASSERT_GT(text.size(), TextLayout::maxLayoutBytes);
    const Rect caret = field->convertRectToView(field->caretRect(), nullptr);
    const Rect shown = window->visibleRect(*field);
    ASSERT_GT(caret.x, shown.x + 100);
    ASSERT_LE(caret.maxX(), shown.maxX());
    EXPECT_GT(inkIn(*window, {caret.x - 80, caret.y, 78, caret.height}), 50) << "the line's end is drawn";
    // The letter goes in at the end, which slides left to make room for it by the caret.
    const Rect line{shown.x, caret.y, shown.width, caret.height};
    auto before = Renderer::render(*window);
    ASSERT_TRUE(window->typeText("W"));
    EXPECT_TRUE(field->text() == text + "W");
    auto after = Renderer::render(*window);
    int changed = 0;
    for (int y = int(line.y * 2); y < int(line.maxY() * 2); ++y)
        for (int x = int(line.x * 2); x < int(line.maxX() * 2); ++x)
            changed += before->pixel(x, y) != after->pixel(x, y);
    EXPECT_GT(changed, 100) << "the typed letter is drawn";
    const Rect typed = field->convertRectToView(field->caretRect(), nullptr);
    EXPECT_GT(inkIn(*window, {typed.x - 14, typed.y, 13, typed.height}), 20) << "the letter by the caret";

    const double tapX = typed.x - 60;
    window->tap({tapX, typed.midY()});
    const std::size_t location = field->selectedRange().location;
    EXPECT_GT(location, text.size() - 20);
    EXPECT_LT(location, text.size());
    EXPECT_NEAR(field->convertRectToView(field->caretRect(), nullptr).x, tapX, 8);
    field->resignFirstResponder();
}
