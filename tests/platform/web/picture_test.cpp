// What the engine draws is what the window shows, at the screen's scale; the page follows the
// view's size; a view that goes away takes its page's process with it.
#include "tests/platform/web/WebFixture.h"

namespace webtest {
namespace {

const Color kHeaderBlue = Color::fromHex(0x35abe8); // the share page's header

TEST_F(WebViewTest, TheWindowShowsThePagesPixels) {
    web->setBackgroundColor(Color::fromRGB255(247, 247, 247));
    web->setFrame({0, 64, 375, 603});
    EXPECT_FALSE(web->snapshot());
    auto before = Renderer::render(*window);
    EXPECT_EQ(before->pixel(2 * 187, 2 * 100), Color::fromRGB255(247, 247, 247));

    ASSERT_TRUE(load(page("/h5/share.html")));
    ASSERT_TRUE(waitUntil(
        [&] {
            auto picture = web->snapshot();
            return picture && picture->pixel(2 * 187, 2 * 40) == kHeaderBlue;
        },
        "the page's header to be drawn"));
    auto picture = web->snapshot();
    EXPECT_EQ(picture->scale(), 2);
    EXPECT_EQ(picture->pixelWidth(), 750);
    EXPECT_EQ(picture->pixelHeight(), 1206);

    auto shown = Renderer::render(*window);
    // The header is 80 points high, under the view's top at 64.
    EXPECT_EQ(shown->pixel(2 * 187, 2 * (64 + 40)), kHeaderBlue);
    EXPECT_EQ(shown->pixel(2 * 187, 2 * (64 + 79)), kHeaderBlue);
    EXPECT_NE(shown->pixel(2 * 187, 2 * (64 + 81)), kHeaderBlue);
    // The header's text is drawn in white over the blue.
    bool white = false;
    for (int x = 2 * 120; x < 2 * 255 && !white; ++x)
        white = shown->pixel(x, 2 * (64 + 40)) == Color::white();
    EXPECT_TRUE(white);
}

TEST_F(WebViewTest, ThePageFollowsTheViewsSize) {
    ASSERT_TRUE(load(page("/h5/share.html")));
    web->setFrame({0, 0, 300, 400});
    EXPECT_TRUE(waitUntil([&] { return run("window.innerWidth + 'x' + window.innerHeight") == "300x400"; },
                          "the page to take the view's size"));
    EXPECT_TRUE(waitUntil(
        [&] {
            auto picture = web->snapshot();
            return picture && picture->pixelWidth() == 600 && picture->pixelHeight() == 800;
        },
        "a picture of the new size"));
}

TEST_F(WebViewTest, AViewThatGoesAwayEndsItsPagesProcess) {
    ASSERT_TRUE(load(page("/h5/share.html")));
    auto second = makeView({0, 0, 375, 300});
    ASSERT_TRUE(load(page("/h5/share.html"), second));
    const auto running = WebEngine::shared().helperProcesses().size();
    EXPECT_GE(running, 3u); // two pages and the network

    second->removeFromSuperview();
    second.reset();
    EXPECT_TRUE(waitUntil([&] { return WebEngine::shared().helperProcesses().size() == running - 1; },
                          "the second page's process to end"));
    // The first page goes on.
    EXPECT_EQ(run("document.title"), "分享页");
}

// The engine never answers what was asked of a page whose process is still starting once that
// page is ended; such a page, left to wait for its answers, would keep the engine up for the rest
// of the run. A view that goes away that early ends everything it started all the same.
TEST_F(WebViewTest, AViewThatGoesAwayWhileItsPageStartsLeavesNothingBehind) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto early = makeView({0, 0, 375, 300});
        early->loadRequest(page("/h5/share.html"));
        early->evaluateJavaScript("document.title", nullptr);
        early->removeFromSuperview();
        delegates.erase(early.get());
        early.reset();
    }
    web->removeFromSuperview();
    web.reset();
    EXPECT_TRUE(WebEngine::shared().shutdown()) << "engine processes left behind";
}

} // namespace
} // namespace webtest
