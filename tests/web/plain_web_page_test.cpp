// The in-app web page against the stand-in server's pages in the real engine: the token goes only
// with the company's addresses, the share button follows the address, the bar takes the page's
// title, the controls move through the page's history and leave, a failed load shows nothing.
#include "WebPageFixture.h"
#include "platform/ui/Renderer.h"
#include "tests/support/ClosedPort.h"

#include <atomic>
#include <future>
#include <memory>

using namespace vuvar;
using namespace vuvar::test;
using support::closedPort;

// Two suites, each with one engine start: what an address brings (the token, the share button)
// and a page's first moments; the bar and its controls through a page's history (with the share
// button's, share_button_test.cpp).
using WebPageAddresses = WebPageTest;
using WebPageControls = WebPageTest;

TEST_F(WebPageAddresses, TheTokenGoesWithTheCompanysAddressesOnly) {
    struct Case {
        std::string given;
        std::string loaded;
        const char* why;
    };
    const std::string share = page("/h5/share.html");
    const std::string escaped = platform::percentEscape(token());
    const Case cases[] = {
        {share, withToken(share), "a company page"},
        {share + "?a=1", withToken(share + "?a=1", '&'), "a company page with a query"},
        {share + "#part", withToken(share) + "#part", "the token goes before the fragment"},
        {share + "?accessToken=given", share + "?accessToken=given", "a page that carries a token keeps it"},
        {otherHostPage("/h5/share.html"), otherHostPage("/h5/share.html"), "another host's page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto screen = open(c.given, "分享页");
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->webView()->currentURL(), c.loaded);
        EXPECT_EQ(screen->frontPage(), c.given);
        EXPECT_EQ(barTitle(*screen), "分享页");
        navigation->popViewControllerAnimated(false);
    }
}

TEST_F(WebPageAddresses, TheShareButtonShowsForAddressesThatAskForIt) {
    struct Case {
        std::string query;
        bool shown;
    };
    // "share=1" anywhere in the address, also as the start of a longer value.
    const Case cases[] = {{"?share=1", true}, {"?a=b&share=10", true}, {"?share=2", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        auto screen = open(page("/h5/share.html" + c.query));
        ASSERT_TRUE(screen);
        EXPECT_EQ(!screen->shareButton()->isHidden(), c.shown);
        EXPECT_EQ(screen->shareButton()->frame(), (platform::Rect{335, 22, 30, 40}));
        // The refresh button stands just left of the share button while it shows.
        EXPECT_EQ(screen->refreshButton()->frame(), (platform::Rect{c.shown ? 295.0 : 335.0, 22, 30, 40}));
        EXPECT_FALSE(screen->refreshButton()->isHidden());
        navigation->popViewControllerAnimated(false);
    }
}

TEST_F(WebPageAddresses, WithoutAnAddressNothingLoads) {
    auto screen = KZQPlainWebViewController::create("", "空页面");
    navigation->pushViewController(screen, false);
    ASSERT_TRUE(settle());
    EXPECT_EQ(screen->webView()->currentURL(), "");
    EXPECT_EQ(screen->progressProxy()->progress(), 0);
    EXPECT_TRUE(screen->shareButton()->isHidden());
    EXPECT_EQ(barTitle(*screen), "空页面");
}

TEST_F(WebPageControls, TheBarTakesThePagesTitleAndCloseFollowsTheHistory) {
    auto screen = push(page("/h5/links.html"), "默认标题");
    ASSERT_TRUE(screen);
    transition();
    std::weak_ptr<KZQPlainWebViewController> weak = screen;
    EXPECT_EQ(barTitle(*screen), "默认标题");
    const platform::Rect back{10, 22, 35, 40}, close{45, 22, 30, 40};
    EXPECT_EQ(screen->backButton()->frame(), back);
    EXPECT_EQ(screen->closeButton()->frame(), close);
    EXPECT_EQ(screen->closeButton()->currentTitle(), "关闭");
    EXPECT_EQ(screen->refreshButton()->currentTitle(), "刷新");
    ASSERT_TRUE(loaded(*screen));
    EXPECT_EQ(barTitle(*screen), "链接页");
    EXPECT_TRUE(screen->closeButton()->isHidden());

    tap(screen, "next");
    ASSERT_TRUE(loaded(*screen));
    EXPECT_EQ(barTitle(*screen), "分享页");
    EXPECT_FALSE(screen->closeButton()->isHidden());

    // Back goes back in the page first.
    press(screen->backButton());
    ASSERT_TRUE(loaded(*screen));
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(barTitle(*screen), "链接页");
    EXPECT_TRUE(screen->closeButton()->isHidden());

    // At the first page it leaves.
    press(screen->backButton());
    EXPECT_EQ(top(), root);
    screen.reset();
    platform::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(weak.expired()) << "the screen (and its page) went with the stack";
}

TEST_F(WebPageControls, CloseLeavesWhateverTheHistory) {
    auto screen = open(page("/h5/links.html"));
    tap(screen, "next");
    ASSERT_TRUE(loaded(*screen));
    press(screen->closeButton());
    EXPECT_EQ(top(), root);
}

TEST_F(WebPageControls, AnEmptyPageTitleEmptiesTheBar) {
    auto screen = open(page("/h5/untitled.html"), "默认标题");
    ASSERT_TRUE(screen);
    EXPECT_EQ(barTitle(*screen), "");
}

TEST_F(WebPageControls, RefreshReloadsThePageShown) {
    auto screen = open(page("/h5/links.html"));
    tap(screen, "next");
    ASSERT_TRUE(loaded(*screen));
    run(*screen->webView(), "window.before = 'yes'");
    press(screen->refreshButton());
    ASSERT_TRUE(loaded(*screen));
    EXPECT_EQ(run(*screen->webView(), "typeof window.before"), "undefined");
    EXPECT_EQ(screen->webView()->currentURL(), page("/h5/share.html"));
}

TEST_F(WebPageControls, AFailedLoadShowsNothingAndRefreshStaysAtHand) {
    const std::string refused = "http://127.0.0.1:" + std::to_string(closedPort()) + "/h5/share.html";
    auto screen = open(refused, "默认标题");
    ASSERT_TRUE(screen);
    EXPECT_EQ(top(), screen);
    EXPECT_FALSE(shows("网络错误"));
    EXPECT_FALSE(screen->refreshButton()->isHidden());

    // The same screen goes on to load what it is given.
    screen->loadUrl(page("/h5/share.html"));
    ASSERT_TRUE(loaded(*screen));
    EXPECT_EQ(barTitle(*screen), "分享页");
}

TEST_F(WebPageControls, TheProgressBarLiesOnTheBarWhileTheScreenShows) {
    auto screen = open(page("/h5/share.html"));
    ASSERT_TRUE(screen);
    auto bar = screen->progressView();
    EXPECT_EQ(bar->superview(), screen->plainNavigationBar());
    EXPECT_EQ(bar->frame(), (platform::Rect{0, 62, 375, 2}));
    EXPECT_EQ(bar->progress(), 1);

    navigation->pushViewController(KZQPlainViewController::create(), false);
    EXPECT_EQ(bar->superview(), nullptr);
    navigation->popViewControllerAnimated(false);
    EXPECT_EQ(bar->superview(), screen->plainNavigationBar());
}

// The first page of a run opens at once, its progress bar showing from the tap while the engine
// starts; left with back before the engine runs, it never shows over the screen below.
TEST_F(WebPageAddresses, BackWhileTheFirstPageOfARunWaitsForTheEngineLeavesTheScreenBelow) {
    ASSERT_TRUE(platform::WebEngine::shared().shutdown(support::kWaitLimit));
    ASSERT_FALSE(platform::WebEngine::shared().isRunning()) << "as at the start of a run";
    const auto below = platform::Renderer::render(*window);
    const int x = 2 * 187, y = 2 * (64 + 40); // where the page's header would show
    auto screen = push(page("/h5/share.html"), "分享页");
    ASSERT_TRUE(screen);
    std::weak_ptr<KZQPlainWebViewController> weak = screen;
    // Before the run loop has turned once.
    EXPECT_FALSE(screen->webView()->hasEngine());
    EXPECT_GT(screen->progressView()->progress(), 0) << "the bar shows from the tap";
    transition();
    EXPECT_EQ(barTitle(*screen), "分享页");

    // Back at once (the engine may have started meanwhile, here where its library is loaded).
    press(screen->backButton());
    screen.reset();
    EXPECT_EQ(top(), root);
    ASSERT_TRUE(support::waitUntil([] { return !platform::WebEngine::shared().isPreloading(); },
                                   "the engine to have started", kPatience));
    ASSERT_TRUE(settle());
    transition();
    EXPECT_TRUE(weak.expired()) << "the page went with its screen";
    EXPECT_EQ(platform::Renderer::render(*window)->pixel(x, y), below->pixel(x, y));
}

// The engine starts on a thread of its own: while it starts, the window takes the steward's taps,
// and back from the first page of a run leaves at once, before the engine runs.
TEST_F(WebPageAddresses, ATapWhileTheEngineStartsIsTakenAtOnce) {
    auto& engine = platform::WebEngine::shared();
    ASSERT_TRUE(engine.shutdown(support::kWaitLimit));
    ASSERT_FALSE(engine.isRunning()) << "as at the start of a run";
    // The engine's start is held until the test lets it go (also when the test ends early: the hook
    // holds nothing of the test's own then).
    struct Hold {
        std::promise<void> release;
        bool released = false;
        void letGo() {
            if (!std::exchange(released, true)) release.set_value();
        }
        ~Hold() { letGo(); }
    } hold;
    auto held = std::make_shared<std::atomic<bool>>(false);
    engine.setBeforeStart([until = hold.release.get_future().share(), held] {
        *held = true;
        until.wait();
    });

    std::weak_ptr<KZQPlainWebViewController> weak = push(page("/h5/share.html"), "分享页");
    ASSERT_FALSE(weak.expired());
    transition();
    ASSERT_TRUE(
        support::waitUntil([&] { return held->load(); }, "the engine's start to be under way", kPatience));

    ASSERT_NO_FATAL_FAILURE(tapOn(weak.lock()->backButton()));
    transition();
    EXPECT_EQ(top(), root) << "back was taken while the engine starts";
    EXPECT_TRUE(engine.isPreloading());
    EXPECT_FALSE(engine.isRunning());

    hold.letGo();
    ASSERT_TRUE(
        support::waitUntil([&] { return !engine.isPreloading(); }, "the engine to have started", kPatience));
    engine.setBeforeStart(nullptr);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(weak.expired()) << "the page went with its screen";
}
