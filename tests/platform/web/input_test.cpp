// A finger and a keyboard on the page through the real engine: a tap clicks and focuses, typed
// text reaches the focused field, a drag scrolls the page by the finger's distance.
#include "tests/platform/web/WebFixture.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyboardView.h"

#include <cmath>

namespace webtest {
namespace {

TEST_F(WebViewTest, TypingGoesToThePagesFocusedField) {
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

TEST_F(WebViewTest, ATapInAFieldBringsUpTheKeyboardWhoseKeysTypeIntoIt) {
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

TEST_F(WebViewTest, EachFieldGetsItsKeyboardAndAnotherElementOrANewDocumentSendsItAway) {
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

TEST_F(WebViewTest, ADragScrollsThePageByTheFingersDistance) {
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

TEST_F(WebViewTest, ATapOnAButtonClicksIt) {
    ASSERT_TRUE(load(page("/h5/links.html")));
    run("window.clicks = 0; document.getElementById('field').addEventListener('click', () => "
        "++window.clicks)");
    tapElement("field");
    tapElement("field");
    EXPECT_EQ(run("String(window.clicks)"), "2");
}

} // namespace
} // namespace webtest
