// A long press in a page's text field brings up the edit menu the app's own inputs show, and its
// commands act on the field through the real engine: choosing a word or all of the text (drawn as
// chosen), copying and cutting to the app's pasteboard as the desktop's keys do, pasting as one
// insertion as the paste key does.
#include "tests/platform/web/WebFixture.h"
#include "tests/support/EditMenu.h"

#include "platform/ui/MenuController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextField.h"

#include <map>

namespace webtest {
namespace {

using support::menuTitles;

// Fields in a font whose width the page can measure; the page counts its input events.
constexpr const char* kFields =
    "<style>input{display:block;width:360px;height:40px;padding:0;border:0;margin:8px;"
    "font:20px monospace}</style>"
    "<input id=field><input id=secret type=password>"
    "<div id=note contenteditable style='font:20px monospace;width:360px;height:40px'></div>"
    "<script>window.inputs = [];"
    "for (const e of document.querySelectorAll('input, div'))"
    "  e.addEventListener('input', event => inputs.push(event.inputType));</script>";

class EditMenuTest : public WebViewTest {
  protected:
    void SetUp() override {
        WebViewTest::SetUp();
        web->loadHTMLString(kFields, page("/h5/"));
        ASSERT_TRUE(settle());
    }
    void TearDown() override {
        MenuController::shared().hideMenu();
        WebViewTest::TearDown();
    }

    // The width of a character in the fields' font, in points.
    double characterWidth() {
        return std::stod(run("(() => { const s = document.createElement('span');"
                             "s.style.font = '20px monospace'; s.textContent = 'x';"
                             "document.body.appendChild(s); const w = s.getBoundingClientRect().width;"
                             "s.remove(); return String(w); })()"));
    }
    // A finger held on the field, `characters` along its text (past its end when beyond it),
    // then what the page and the menu make of it.
    void pressField(const std::string& id, double characters) {
        const double width = characterWidth();
        const Rect field = elementRect(id);
        window->longPress({field.x + width * characters, field.center().y});
        ASSERT_TRUE(settle());
    }
    void choose(const std::string& title) {
        ASSERT_TRUE(window->tapViewWithText(title)) << "no " << title << " in the menu";
        ASSERT_TRUE(settle());
    }
    std::string fieldSelection() {
        return run("(() => { const f = document.getElementById('field');"
                   "return f.value.substring(f.selectionStart, f.selectionEnd); })()");
    }
};

// What the press offers depends on the field and the pasteboard, as in the app's own inputs;
// nothing at all shows no menu.
TEST_F(EditMenuTest, ALongPressInAFieldOffersWhatItsTextAndThePasteboardAllow) {
    const struct {
        const char* what;
        const char* field;
        const char* text;
        const char* pasteboard;
        std::vector<std::string> menu;
    } cases[] = {
        {"empty, nothing to paste", "field", "", "", {}},
        {"empty, text to paste", "field", "", "物业", {"粘贴"}},
        {"text, nothing to paste", "field", "hello world", "", {"选择", "全选"}},
        {"text, text to paste", "field", "hello world", "物业", {"选择", "全选", "粘贴"}},
        {"secure text", "secret", "hello world", "", {"全选"}},
        {"an editable element", "note", "hello world", "", {"选择", "全选"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        run(std::string("(() => { const e = document.getElementById('") + c.field + "'); e.blur();" +
            (std::string(c.field) == "note" ? "e.textContent" : "e.value") + " = '" + c.text +
            "'; return ''; })()");
        Pasteboard::general().setString(c.pasteboard);
        pressField(c.field, 3);
        EXPECT_EQ(run("document.activeElement.id"), c.field) << "the press focuses the field";
        EXPECT_EQ(menuTitles(), c.menu);
        MenuController::shared().hideMenu();
    }
}

// Each command acts on the page's field: choosing selects the word pressed (and the menu comes
// again for it), copying and cutting fill the app's pasteboard, cutting and pasting reach the page
// as typing does; a secure field's selection is not offered for copying.
TEST_F(EditMenuTest, TheMenusCommandsActOnThePagesField) {
    auto& board = Pasteboard::general();
    run("document.getElementById('field').value = 'hello world again'");

    pressField("field", 8.5); // on "world"
    choose("选择");
    EXPECT_EQ(fieldSelection(), "world");
    EXPECT_EQ(menuTitles(), (std::vector<std::string>{"剪切", "复制"})) << "the menu comes again";
    choose("复制");
    EXPECT_EQ(board.string(), "world");
    EXPECT_FALSE(MenuController::shared().isMenuVisible());

    pressField("field", 2.5); // on "hello"
    choose("选择");
    EXPECT_EQ(fieldSelection(), "hello");
    choose("剪切");
    EXPECT_EQ(board.string(), "hello");
    EXPECT_EQ(run("document.getElementById('field').value"), " world again");

    // Pasting at the caret the press put past the end.
    pressField("field", 15);
    choose("粘贴");
    EXPECT_EQ(run("document.getElementById('field').value"), " world againhello");
    pressField("field", 3);
    choose("全选");
    EXPECT_EQ(fieldSelection(), " world againhello");
    EXPECT_EQ(menuTitles(), (std::vector<std::string>{"剪切", "复制", "粘贴"}));
    choose("粘贴");
    EXPECT_EQ(run("document.getElementById('field').value"), "hello");
    EXPECT_EQ(run("inputs.join(' ')"), "deleteContentBackward insertText insertText")
        << "the page heard the cut and the pastes";

    // In an editable element the word is chosen in its text.
    run("document.getElementById('note').textContent = 'hello world'");
    pressField("note", 8.5);
    choose("选择");
    EXPECT_EQ(run("String(document.getSelection())"), "world");

    // A secure field's text stays in it.
    run("document.getElementById('secret').value = 'hidden words'");
    board.setString("物业");
    // Clear of the menu the note's choice left over the field's left part.
    pressField("secret", 25);
    choose("全选");
    EXPECT_EQ(menuTitles(), (std::vector<std::string>{"粘贴"}));
}

// The desktop's copy and cut keys do what the menu's 复制 and 剪切 do with the word 选择 chose: the
// same text goes to the pasteboard, and cutting takes it out of the field.
TEST_F(EditMenuTest, TheCopyAndCutKeysTakeWhatTheMenuTakes) {
    const struct {
        const char* what;
        std::function<void()> act;
        const char* left; // in the field afterwards
    } cases[] = {
        {"复制", [&] { choose("复制"); }, "hello world again"},
        {"the copy key", [&] { EXPECT_TRUE(window->keyInput()->copy()); }, "hello world again"},
        {"剪切", [&] { choose("剪切"); }, "hello  again"},
        {"the cut key", [&] { EXPECT_TRUE(window->keyInput()->cut()); }, "hello  again"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        run("document.getElementById('field').value = 'hello world again'");
        Pasteboard::general().setString("");
        pressField("field", 8.5); // on "world"
        choose("选择");
        ASSERT_EQ(fieldSelection(), "world");
        ASSERT_EQ(window->keyInput(), static_cast<KeyInput*>(web.get())) << "the keys go to the page";
        c.act();
        ASSERT_TRUE(settle());
        EXPECT_EQ(Pasteboard::general().string(), "world");
        EXPECT_EQ(run("document.getElementById('field').value"), c.left);
        MenuController::shared().hideMenu();
    }
}

// A paste reaches the page as one insertion of the text, as a browser pastes (not a key press per
// character), whether from the paste key or the menu's 粘贴, leaving the caret in sight after it; a
// text longer than the app's own fields take is cut where theirs is, and the steward is told; bytes
// that are not UTF-8 arrive as U+FFFD, as in the app's own fields.
TEST_F(EditMenuTest, APasteIsOneInsertionBoundedAsTheAppsFieldsAre) {
    std::string chinese, letters;
    while (chinese.size() <= kPasteLimit)
        chinese += "物业管家"; // three bytes a character: the limit falls inside one
    while (letters.size() <= kPasteLimit)
        letters += "steward ";
    const struct {
        const char* what;
        std::string text;
        bool cut;
    } texts[] = {{"a short text", "物业 hello", false},
                 {"bytes that are not UTF-8", "a\xff物\xe4\xb8", false},
                 {"Chinese past the limit", chinese, true},
                 {"letters past the limit", letters, true}};
    // The desktop's clipboard as the window has it, which tells of a paste cut at the bound.
    std::string clipboard;
    int told = 0;
    Pasteboard::general().setStore({[&](const Pasteboard::Answer& answer) { answer(clipboard); },
                                    [&](const std::string& text) { clipboard = text; }, nullptr,
                                    [&] { ++told; }});
    const std::map<std::string, std::function<void()>> ways{
        {"the paste key",
         [&] {
             MenuController::shared().hideMenu();
             window->keyInput()->pasteFromPasteboard();
         }},
        {"粘贴", [&] { choose("粘贴"); }},
    };
    for (const auto& t : texts) {
        // What the app's own field makes of the same paste.
        auto own = TextField::create({0, 0, 200, 40});
        own->paste(t.text);
        ASSERT_LE(own->text().size(), kPasteLimit);
        EXPECT_EQ(own->text().find('\xff'), std::string::npos);
        for (const auto& [way, paste] : ways) {
            SCOPED_TRACE(std::string(t.what) + " by " + way);
            run("document.getElementById('field').value = ''; inputs = []");
            Pasteboard::general().setString(t.text);
            pressField("field", 1);
            told = 0;
            paste();
            ASSERT_TRUE(settle());
            EXPECT_EQ(told, t.cut ? 1 : 0) << "the steward told of a paste cut";
            EXPECT_EQ(run("inputs.join(' ')"), "insertText") << "one insertion";
            const std::string value = run("document.getElementById('field').value");
            EXPECT_EQ(value.size(), own->text().size());
            EXPECT_TRUE(value == own->text()) << "the page's field holds what the app's holds";
            // As after a browser's paste, the caret stands after the text and the field shows it.
            EXPECT_EQ(run("(() => { const f = document.getElementById('field');"
                          "return String(f.selectionStart === f.value.length &&"
                          "  f.scrollLeft + f.clientWidth >= f.scrollWidth - 1); })()"),
                      "true")
                << "the caret in sight at the end";
            MenuController::shared().hideMenu();
        }
    }
}

// The word 选择 chooses is drawn as chosen, in the colour of the page that has the focus (a blue,
// as the app's own fields draw their selection), where before the field's white showed.
TEST_F(EditMenuTest, TheChosenWordIsDrawnAsChosen) {
    run("document.getElementById('field').value = 'hello world again'");
    const double width = characterWidth();
    const Rect field = elementRect("field");
    // Inside "world", clear of the line's top and bottom.
    const Rect word{field.x + width * 6.2, field.center().y - 6, width * 4.6, 12};
    // The colour most of the word's rectangle shows in the window.
    auto mostOf = [&](const Image& shown) {
        std::map<std::tuple<int, int, int>, int> counts;
        for (int y = int(2 * word.y); y < int(2 * word.maxY()); ++y)
            for (int x = int(2 * word.x); x < int(2 * word.maxX()); ++x) {
                const Color c = shown.pixel(x, y);
                ++counts[{int(c.r * 255 + 0.5), int(c.g * 255 + 0.5), int(c.b * 255 + 0.5)}];
            }
        return std::max_element(counts.begin(), counts.end(),
                                [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    };
    support::web::WindowShowingPage shown(*window, *web);
    ASSERT_TRUE(waitUntil(
        [&] {
            return mostOf(shown.now()) == std::tuple{255, 255, 255};
        },
        "the field's text to be drawn"));

    pressField("field", 8.5);
    choose("选择");
    ASSERT_EQ(fieldSelection(), "world");
    MenuController::shared().hideMenu();
    std::tuple<int, int, int> chosen;
    support::web::WindowShowingPage shownChosen(*window, *web);
    EXPECT_TRUE(waitUntil(
        [&] {
            chosen = mostOf(shownChosen.now());
            const auto [r, g, b] = chosen;
            return b > r + 20 && b > 200;
        },
        "the chosen word to be drawn on blue"))
        << "most of the word shows " << std::get<0>(chosen) << "," << std::get<1>(chosen) << ","
        << std::get<2>(chosen);
}

} // namespace
} // namespace webtest
