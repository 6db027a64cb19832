// A finger and a keyboard on the page through the real engine: a tap clicks and focuses, typed
// text reaches the focused field, a drag scrolls the page by the finger's distance.
#include "tests/platform/web/WebFixture.h"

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
