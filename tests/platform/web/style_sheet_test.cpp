// The view's style sheet takes the vertical scroll indicator and the bounce away when asked.
#include "tests/platform/web/WebFixture.h"

namespace webtest {
namespace {

// With the pictures: what the page shows of its scrolling.
using WebViewPictures = WebViewTest;

TEST_F(WebViewPictures, TheStyleSheetTakesTheScrollIndicatorAndTheBounceAway) {
    web->setShowsVerticalScrollIndicator(false);
    web->setBounces(false);
    ASSERT_TRUE(load(page("/h5/large.html")));
    EXPECT_EQ(run("getComputedStyle(document.documentElement).overscrollBehaviorY"), "none");
    EXPECT_EQ(run("String(window.innerWidth - document.documentElement.clientWidth)"), "0");

    auto plain = makeView(window->bounds());
    ASSERT_TRUE(load(page("/h5/large.html"), plain));
    EXPECT_EQ(run("getComputedStyle(document.documentElement).overscrollBehaviorY", plain), "auto");
}

} // namespace
} // namespace webtest
