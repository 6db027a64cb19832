// A finger and a keyboard on the page through the real engine: a tap clicks and focuses, typed
// text reaches the focused field, a drag scrolls the page by the finger's distance.
#include "tests/platform/web/WebFixture.h"

#include "platform/services/KeyboardManager.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardView.h"
#include "platform/ui/ViewController.h"

#include <cmath>

namespace webtest {
namespace {

// A suite of its own: the engine starts once for it.
using WebViewInput = WebViewTest;

TEST_F(WebViewInput, TypingGoesToThePagesFocusedField) {
    ASSERT_TRUE(load(page("/h5/links.html")));
    tapElement("field");
    EXPECT_TRUE(web->isFirstResponder());
    EXPECT_EQ(run("document.activeElement.id"), "field");

    ASSERT_TRUE(window->typeText("ab中文"));
    ASSERT_TRUE(window->deleteBackward());
    // Text being composed reaches the page when it is committed.
    ASSERT_TRUE(window->setMarkedText("zhong"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(run("document.getElementById('field').value"), "ab中");
    ASSERT_TRUE(window->unmarkText());
    ASSERT_TRUE(settle());
    EXPECT_EQ(run("document.getElementById('field').value"), "ab中zhong");
}

// Taps the on-screen keyboard's key drawn with that label, where a finger would.
void tapKey(Window& window, const std::string& label) {
    auto key = Keyboard::shared().view()->keyLabeled(label);
    ASSERT_TRUE(key) << "no key " << label;
    ASSERT_TRUE(window.tap(Keyboard::shared().view()->convertPointToView(key->frame.center(), nullptr)))
        << label;
}

TEST_F(WebViewInput, ATapInAFieldBringsUpTheKeyboardWhoseKeysTypeIntoIt) {
    ASSERT_TRUE(load(page("/h5/links.html")));
    ASSERT_FALSE(Keyboard::shared().isVisible());
    tapElement("field");
    ASSERT_TRUE(Keyboard::shared().isVisible()) << "a tap in the page's field";
    EXPECT_EQ(Keyboard::shared().input(), static_cast<KeyInput*>(web.get()));
    EXPECT_EQ(Keyboard::shared().view()->window(), window);
    for (const char* key : {"h", "i", "空格", "delete", "o"})
        tapKey(*window, key);
    ASSERT_TRUE(settle());
    EXPECT_EQ(run("document.getElementById('field').value"), "hio");

    // A tap on a link, not a field: no keyboard.
    run("document.getElementById('field').blur()");
    tapElement("app-web");
    EXPECT_FALSE(Keyboard::shared().isVisible());
}

TEST_F(WebViewInput, EachFieldGetsItsKeyboardAndAnotherElementOrANewDocumentSendsItAway) {
    web->loadHTMLString("<input id=mail type=email style='width:300px;height:40px'>"
                        "<input id=phone type=tel style='width:300px;height:40px'>"
                        "<input id=shut readonly style='width:300px;height:40px'>"
                        "<div id=note contenteditable style='width:300px;height:40px'></div>",
                        page("/h5/"));
    ASSERT_TRUE(settle());
    const struct {
        const char* field;
        bool keyboard;
        KeyboardType type;
    } rows[] = {
        {"mail", true, KeyboardType::emailAddress},
        {"phone", true, KeyboardType::phonePad},
        {"shut", false, KeyboardType::defaultType}, // read only: the keyboard goes
        {"note", true, KeyboardType::defaultType},  // an editable element
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.field);
        tapElement(row.field);
        EXPECT_EQ(Keyboard::shared().isVisible(), row.keyboard);
        if (row.keyboard) {
            EXPECT_EQ(Keyboard::shared().type(), row.type);
        }
    }
    ASSERT_TRUE(Keyboard::shared().isVisible());
    ASSERT_TRUE(load(page("/h5/share.html")));
    EXPECT_FALSE(Keyboard::shared().isVisible());
}

TEST_F(WebViewInput, ADragScrollsThePageByTheFingersDistance) {
    ASSERT_TRUE(load(page("/h5/links.html")));
    auto scrollY = [&] { return std::stod(run("String(window.scrollY)")); };
    ASSERT_EQ(scrollY(), 0);

    window->drag({187, 500}, {187, 200});
    ASSERT_TRUE(settle());
    EXPECT_NEAR(scrollY(), 300, 2);
    // Nothing was clicked on the way.
    EXPECT_EQ(delegate().asked.size(), 1u);

    window->drag({187, 200}, {187, 350});
    ASSERT_TRUE(settle());
    EXPECT_NEAR(scrollY(), 150, 2);
}

TEST_F(WebViewInput, ATapOnAButtonClicksIt) {
    ASSERT_TRUE(load(page("/h5/links.html")));
    run("window.clicks = 0; document.getElementById('field').addEventListener('click', () => "
        "++window.clicks)");
    tapElement("field");
    tapElement("field");
    EXPECT_EQ(run("String(window.clicks)"), "2");
}

// The keyboard manager moves the screen only as far as the page's focused field needs, as it does
// for a field of the app's own: a field high on the page leaves the screen (and its navigation bar)
// where it is, one the keyboard would cover comes up to just above the keyboard. In a field of a
// frame and in an editable element, its place in the page is what counts as well.
TEST_F(WebViewInput, TheKeyboardMovesTheScreenOnlyAsFarAsThePagesFieldNeeds) {
    auto screen = ViewController::create();
    window->setRootViewController(screen);
    web->removeFromSuperview();
    web->setFrame({0, 64, window->bounds().width, window->bounds().height - 64}); // under a bar
    screen->view()->addSubview(web);
    KeyboardManager::shared().setSwitches(true);
    // What shows of the page is 603 pixels high; the keyboard covers it from 387 down.
    web->loadHTMLString(
        "<body style='margin:0;height:2000px'>"
        "<input id=high style='position:absolute;top:40px;width:300px;height:40px'>"
        "<input id=low style='position:absolute;top:390px;width:300px;height:40px'>"
        "<iframe id=frame style='position:absolute;top:440px;left:0;width:320px;"
        "height:80px;border:0' srcdoc=\"<body style='margin:0'><input "
        "style='position:absolute;top:20px;width:300px;height:40px;box-sizing:border-box'></body>\"></iframe>"
        "<div id=note contenteditable style='position:absolute;top:530px;width:300px;"
        "height:70px;font-size:16px'>x</div></body>",
        page("/h5/"));
    ASSERT_TRUE(settle());
    const double top = screen->view()->frame().y;
    auto fieldBottom = [&](const std::string& id) {
        if (id != "inner") return elementRect(id).maxY();
        return elementRect("frame").y + 60; // the field's bottom in the frame
    };
    const struct {
        const char* field;
        bool moves;
    } rows[] = {{"high", false}, {"low", true}, {"frame", true}, {"note", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.field);
        if (std::string(row.field) == "frame") {
            const Rect frame = elementRect("frame");
            ASSERT_TRUE(window->tap({frame.x + 100, frame.y + 40}));
            ASSERT_TRUE(settle());
        } else {
            tapElement(row.field);
        }
        ASSERT_TRUE(Keyboard::shared().isVisible());
        RunLoop::main().runUntilIdle(); // the manager looks once the screen has heard of the keyboard
        const double keyboardTop = Keyboard::shared().frame().y;
        if (!row.moves) {
            EXPECT_EQ(screen->view()->frame().y, top) << "the field is in sight already";
        } else {
            const std::string id = std::string(row.field) == "frame" ? "inner" : row.field;
            EXPECT_LT(screen->view()->frame().y, top);
            if (id == "note") // the caret on its first line comes up, not the element's bottom
                EXPECT_NEAR(elementRect(id).y + 20,
                            keyboardTop - KeyboardManager::kKeyboardDistanceFromTextField, 10);
            else
                EXPECT_NEAR(fieldBottom(id), keyboardTop - KeyboardManager::kKeyboardDistanceFromTextField,
                            1);
        }
        ASSERT_TRUE(web->resignFirstResponder());
        EXPECT_FALSE(Keyboard::shared().isVisible());
        EXPECT_EQ(screen->view()->frame().y, top) << "back in place when the keyboard goes";
    }
}

} // namespace
} // namespace webtest
