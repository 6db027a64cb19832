// The loading progress tracker between a web view and its screen, and its bar: every delegate call
// passes on, the progress only rises within a load and reaches 1 once, when the load has ended.
#include "platform/foundation/RunLoop.h"
#include "platform/web/WebView.h"
#include "platform/web/WebViewProgress.h"
#include "platform/web/WebViewProgressView.h"
#include "tests/support/WindowTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using namespace platform;

struct Screen : WebViewDelegate, WebViewProgressDelegate {
    bool webView_shouldStartLoadWithRequest_navigationType(WebView&, const URLRequest& request,
                                                           WebViewNavigationType) override {
        calls.push_back("ask");
        return request.URL != "refused";
    }
    void webViewDidStartLoad(WebView&) override { calls.push_back("start"); }
    void webViewDidFinishLoad(WebView&) override { calls.push_back("finish"); }
    void webView_didFailLoadWithError(WebView&, const WebError&) override { calls.push_back("fail"); }
    void webView_didUpdateProgress(WebView&, double) override { calls.push_back("estimate"); }
    void webViewProgress_updateProgress(WebViewProgress&, double value) override {
        reported.push_back(value);
    }
    std::vector<std::string> calls;
    std::vector<double> reported;
};

class ProgressTest : public support::WindowTest {
  protected:
    void SetUp() override {
        // No engine is needed: the tracker is fed by hand.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        support::WindowTest::SetUp();
        web = WebView::create({0, 0, 375, 600});
        screen = std::make_shared<Screen>();
        progress = WebViewProgress::create(*web, screen, screen);
    }
    std::shared_ptr<WebView> web;
    std::shared_ptr<Screen> screen;
    std::shared_ptr<WebViewProgress> progress;
};

TEST_F(ProgressTest, EveryCallPassesOnAndTheProgressRisesToOneOnceALoadHasEnded) {
    EXPECT_EQ(web->delegate(), progress);
    EXPECT_TRUE(progress->webView_shouldStartLoadWithRequest_navigationType(*web, {"http://a/"},
                                                                            WebViewNavigationType::other));
    EXPECT_FALSE(progress->webView_shouldStartLoadWithRequest_navigationType(*web, {"refused"},
                                                                             WebViewNavigationType::other));
    progress->webViewDidStartLoad(*web);
    for (double estimate : {0.3, 0.2, 0.6, 1.0}) // the engine's estimates, one going back
        progress->webView_didUpdateProgress(*web, estimate);
    EXPECT_EQ(screen->reported, (std::vector<double>{0.3, 0.6, 0.99})) << "1 only once the load has ended";
    progress->webViewDidFinishLoad(*web);
    EXPECT_EQ(screen->reported.back(), 1);
    EXPECT_EQ(progress->progress(), 1);
    // What comes after the end of the load moves nothing.
    progress->webView_didFailLoadWithError(*web, {});
    progress->webView_didUpdateProgress(*web, 1.0);
    EXPECT_EQ(screen->reported.size(), 4u);
    EXPECT_EQ(screen->calls,
              (std::vector<std::string>{"ask", "ask", "start", "estimate", "estimate", "estimate", "estimate",
                                        "finish", "fail", "estimate"}));

    // The next load starts from nothing; one that fails before it started ends at 1 as well.
    progress->webViewDidStartLoad(*web);
    EXPECT_EQ(progress->progress(), 0);
    progress->webView_didUpdateProgress(*web, 0.1);
    EXPECT_EQ(screen->reported.back(), 0.1);
    progress->webView_didFailLoadWithError(*web, {});
    EXPECT_EQ(screen->reported.back(), 1);
}

// A load the web view is asked for shows at once, before the engine has started it (the first page
// of a run waits for the engine); the engine's first estimates do not take it back; a refusal of
// that load ends it.
TEST_F(ProgressTest, ALoadAskedForShowsAtOnceAndARefusalEndsIt) {
    progress->webViewDidRequestLoad(*web);
    EXPECT_EQ(screen->reported, (std::vector<double>{WebViewProgress::kRequestedProgress}));
    EXPECT_TRUE(progress->webView_shouldStartLoadWithRequest_navigationType(*web, {"http://a/"},
                                                                            WebViewNavigationType::other));
    progress->webViewDidStartLoad(*web);
    for (double estimate : {0.05, 0.5})
        progress->webView_didUpdateProgress(*web, estimate);
    EXPECT_EQ(screen->reported, (std::vector<double>{0.1, 0.5}));
    // A navigation refused within the load (a frame's) moves nothing.
    EXPECT_FALSE(progress->webView_shouldStartLoadWithRequest_navigationType(*web, {"refused"},
                                                                             WebViewNavigationType::other));
    EXPECT_EQ(screen->reported.back(), 0.5);
    progress->webViewDidFinishLoad(*web);

    // The next load asked for starts from its first value again; refused, it ends.
    progress->webViewDidRequestLoad(*web);
    EXPECT_EQ(screen->reported.back(), 0.1);
    EXPECT_FALSE(progress->webView_shouldStartLoadWithRequest_navigationType(*web, {"refused"},
                                                                             WebViewNavigationType::other));
    EXPECT_EQ(screen->reported, (std::vector<double>{0.1, 0.5, 1, 0.1, 1}));
}

// Without a display the load asked for shows, then fails and ends.
TEST_F(ProgressTest, WithoutADisplayALoadShowsAndEnds) {
    web->loadRequest("http://a/");
    EXPECT_EQ(screen->reported, (std::vector<double>{0.1}));
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(screen->reported, (std::vector<double>{0.1, 1}));
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"fail"}));
}

TEST_F(ProgressTest, TheBarIsAsWideAsTheProgressAndFadesAtTheEnd) {
    auto bar = WebViewProgressView::create({0, 62, 375, 2});
    window->addSubview(bar);
    bar->setProgress(0.5, true);
    EXPECT_EQ(bar->progressBarView()->frame(), (Rect{0, 0, 187.5, 2}));
    EXPECT_EQ(bar->progressBarView()->alpha(), 1);
    bar->setProgress(1, true);
    EXPECT_EQ(bar->progressBarView()->frame().width, 375);
    RunLoop::main().advance(WebViewProgressView::kFadeOutDelay + WebViewProgressView::kFadeAnimationDuration);
    EXPECT_EQ(bar->progressBarView()->alpha(), 0);
    EXPECT_EQ(bar->progressBarView()->frame().width, 0) << "ready for the next load";
    bar->setProgress(0.2, true);
    EXPECT_EQ(bar->progressBarView()->alpha(), 1);
    EXPECT_EQ(bar->progressBarView()->frame().width, 75);
    // It stretches with the bar it lies on.
    bar->setFrame({0, 62, 750, 2});
    EXPECT_EQ(bar->progressBarView()->frame().width, 150);
    bar->setProgress(7);
    EXPECT_EQ(bar->progress(), 1);
}

} // namespace
