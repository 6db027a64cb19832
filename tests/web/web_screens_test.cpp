// The two simpler web page screens: the one with a fixed title under the system bar (token and
// "APP://" links as on the in-app web page, a reload button until a load has finished) and the
// bare one (the address as given, every load goes ahead).
#include "WebPageFixture.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "tests/support/ClosedPort.h"
#include "web/CommonWebViewController.h"
#include "web/KZQWebViewController.h"

using namespace vuvar;
using namespace vuvar::test;

// Helpers for screens with a fixed title. Each takes the screen as a KZQWebViewController and
// reaches into its own web view and progress proxy.
class WebScreens : public WebPageTest {
  protected:
    // Pushes with animation, then runs the transition, so the screen is on top and its load has
    // started before the test looks at it.
    std::shared_ptr<KZQWebViewController> push(const std::string& title, const std::string& address) {
        auto screen = KZQWebViewController::create(title, address);
        navigation->pushViewController(screen, true);
        transition();
        return screen;
    }
    ::testing::AssertionResult loaded(const std::shared_ptr<KZQWebViewController>& screen) {
        // Waits on the screen's progress proxy. The label carries the screen's link, so a timeout
        // names the page it waited for.
        return PageHands::loaded(screen->progressProxy().get(), "the page " + screen->linkUrl());
    }
    void tapOn(const std::shared_ptr<KZQWebViewController>& screen, const std::string& id) {
        // Taps the element with this id in the screen's main web view, at its place in the window.
        PageHands::tap(*window, *screen->mainWebView(), id);
    }
};

TEST_F(WebScreens, AFixedTitleUnderTheSystemBarWhichShowsWhileTheScreenDoes) {
    // Precondition: only while the bar starts hidden do the later checks show that this screen
    // brings the bar out and puts it back.
    ASSERT_TRUE(navigation->isNavigationBarHidden()) << "the app's stacks hide the system bar";
    auto screen = push("相关说明", page("/h5/app/v-caption.html"));
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_EQ(screen->progressView()->superview().get(), &navigation->navigationBar());
    // A strip 2 points high, 42 points down, across the full 375-point width.
    EXPECT_EQ(screen->progressView()->frame(), (platform::Rect{0, 42, 375, 2}));
    // Refresh stays disabled while the first load is still running.
    EXPECT_FALSE(screen->refreshItem()->isEnabled()) << "until a load has finished";
    ASSERT_TRUE(loaded(screen));
    EXPECT_EQ(screen->mainWebView()->currentURL(), withToken(page("/h5/app/v-caption.html")));
    EXPECT_EQ(navigation->navigationBar().titleLabel()->text(), "相关说明") << "not the page's own title";
    EXPECT_TRUE(screen->isDidFinish());
    EXPECT_TRUE(screen->refreshItem()->isEnabled());
    EXPECT_TRUE(screen->reloadBtn()->isHidden());
    // Only the count of left items is checked, not which items they are.
    ASSERT_EQ(screen->navigationItem().leftBarButtonItems().size(), 2u);

    // "关闭" leaves.
    screen->closeItemAction();
    // The pop is animated, so the transition has to run before the top is checked.
    transition();
    EXPECT_EQ(top(), root);
    EXPECT_TRUE(navigation->isNavigationBarHidden()) << "the stack's bar is as it was";
    // Leaving also takes the progress view off the stack's bar.
    EXPECT_EQ(screen->progressView()->superview(), nullptr);
}

TEST_F(WebScreens, WithoutAnAddressABlankPageWithoutTheToken) {
    // An empty address falls back to about:blank, and no token is added to it.
    auto screen = push("相关说明", "");
    ASSERT_TRUE(loaded(screen));
    EXPECT_EQ(screen->linkUrl(), "about:blank");
    EXPECT_EQ(screen->mainWebView()->currentURL(), "about:blank");
    EXPECT_TRUE(screen->isDidFinish());
}

TEST_F(WebScreens, AFailedFirstLoadOffersAReloadOfTheFirstAddress) {
    // Nothing listens on this port, so the load is refused at once.
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(support::closedPort()) + "/h5/share.html";
    auto screen = push("说明", refused);
    // Counts the loads that start and fail on this screen from here on.
    auto loads = LoadCounter::between(screen->progressProxy(), screen);
    ASSERT_TRUE(support::waitUntil([&] { return loads->failed == 1; }, "the first load to fail"));
    // A failed load still ends the progress, so this passes after a failure too.
    ASSERT_TRUE(loaded(screen));
    EXPECT_FALSE(screen->isDidFinish());
    EXPECT_FALSE(screen->reloadBtn()->isHidden());
    EXPECT_EQ(screen->reloadBtn()->currentTitle(), "重新加载");
    // The button is a 180-point square centred in the view: (375 − 180) / 2 = 97.5 across, and
    // half the view's height minus 90 down.
    EXPECT_EQ(screen->reloadBtn()->frame(),
              (platform::Rect{97.5, screen->view()->bounds().height / 2 - 90, 180, 180}));
    EXPECT_FALSE(screen->refreshItem()->isEnabled());

    // The reload button repeats the first load (which fails again).
    const int started = loads->started;
    press(screen->reloadBtn());
    ASSERT_TRUE(support::waitUntil([&] { return loads->failed == 2; }, "the second load to fail"));
    EXPECT_EQ(loads->started, started + 1);
    EXPECT_FALSE(screen->reloadBtn()->isHidden());
}

// After a load has finished, a failed load neither brings the reload button back nor disables
// refresh.
TEST_F(WebScreens, AFailureAfterAFinishedLoadShowsNothing) {
    auto screen = push("链接", page("/h5/links.html"));
    ASSERT_TRUE(loaded(screen));
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(support::closedPort()) + "/h5/share.html";
    screen->mainWebView()->loadRequest(refused);
    ASSERT_TRUE(loaded(screen));
    EXPECT_TRUE(screen->reloadBtn()->isHidden());
    EXPECT_TRUE(screen->refreshItem()->isEnabled());
}

TEST_F(WebScreens, BackFollowsThePagesHistory) {
    auto screen = push("链接", page("/h5/links.html"));
    ASSERT_TRUE(loaded(screen));
    tapOn(screen, "next");
    ASSERT_TRUE(loaded(screen));
    // The page's own link leads to an address without the token.
    EXPECT_EQ(screen->mainWebView()->currentURL(), page("/h5/share.html"));
    screen->goBackItemAction();
    // Going back must settle before the progress is looked at again.
    ASSERT_TRUE(settle());
    ASSERT_TRUE(loaded(screen));
    // Back returns to the first entry, which still carries its token.
    EXPECT_EQ(screen->mainWebView()->currentURL(), withToken(page("/h5/links.html")));
    EXPECT_EQ(top(), screen);
    // At the first entry back leaves the screen.
    screen->goBackItemAction();
    transition();
    EXPECT_EQ(top(), root);
    EXPECT_TRUE(navigation->isNavigationBarHidden()) << "the stack's bar is as it was";
}

TEST_F(WebScreens, OnlyAppLinksActAndOnlyTheCompanyPagesOwn) {
    auto screen = push("服务", page("/h5/bridge.html"));
    ASSERT_TRUE(loaded(screen));
    tapOn(screen, "share-full");
    EXPECT_FALSE(panelShows()) << "no share links here";
    EXPECT_EQ(top(), screen);
    tapOn(screen, "app-native");
    // After the routed screen is checked, popping to this screen restores the stack for the frame
    // check.
    EXPECT_EQ(routedOnTop(), "StewardReportViewController");
    navigation->popToViewController(screen, false);

    // A frame's link is refused.
    const platform::Point frame = centreOf(*screen->mainWebView(), "other-frame");
    // The tap lands 50 − 16 = 34 points above the centre of the "other-frame" element.
    ASSERT_TRUE(window->tap({frame.x, frame.y - 50 + 16}));
    ASSERT_TRUE(settle());
    transition();
    EXPECT_EQ(top(), screen);
}

TEST_F(WebScreens, TheBareScreenLoadsTheAddressAsGivenAndLetsEveryLoadGoAhead) {
    // The bare screen has no bar of its own, so the test adds one to the root's view and hands it
    // over.
    auto bar = platform::NavigationBar::create({0, 20, 375, 44});
    root->view()->addSubview(bar);
    auto screen = CommonWebViewController::create();
    screen->setShowBar(bar);
    navigation->pushViewController(screen, false);
    // setShowBar places the screen's progress view on the bar it was given.
    EXPECT_EQ(screen->progressView()->superview(), bar);
    EXPECT_FALSE(screen->isLoaded());

    const std::string address = page("/h5/bridge.html");
    screen->loadUrl(address);
    // On this screen the progress tracker is the web view's delegate, so it is reached by a cast.
    auto progress = std::dynamic_pointer_cast<platform::WebViewProgress>(screen->webView()->delegate());
    ASSERT_TRUE(PageHands::loaded(progress.get(), address));
    EXPECT_EQ(screen->webView()->currentURL(), address) << "no token";
    EXPECT_TRUE(screen->isLoaded());

    // A bridge link is an ordinary address here: it is loaded, and fails.
    PageHands::tap(*window, *screen->webView(), "app-native");
    // isLoaded turns false when the bridge link's load fails.
    ASSERT_TRUE(support::waitUntil([&] { return !screen->isLoaded(); }, "the bridge link's load to fail"));
    EXPECT_EQ(top(), screen);
    // The failed load leaves the document that was already shown.
    EXPECT_EQ(screen->webView()->documentURL(), address);

    navigation->popViewControllerAnimated(false);
    EXPECT_EQ(screen->progressView()->superview(), nullptr);
}

// Every web page screen zooms a page made for a desktop (980 pixels wide) out to its width: the
// page's right edge shows at the screen's right.
TEST_F(WebScreens, AWidePageIsZoomedOutToTheScreensWidth) {
    // Each case builds one kind of screen and says how to reach its web view. The bare screen
    // starts its load before it is pushed, because it has no address of its own.
    const std::string wide = page("/h5/wide.html");
    struct Case {
        const char* screen;
        std::function<std::shared_ptr<platform::ViewController>()> make;
        std::function<platform::WebView*(platform::ViewController&)> web;
    };
    const Case cases[] = {
        {"in-app page", [&] { return KZQPlainWebViewController::create(wide, "收费公示"); },
         [](platform::ViewController& s) {
             return dynamic_cast<KZQPlainWebViewController&>(s).webView().get();
         }},
        {"fixed title", [&] { return KZQWebViewController::create("收费公示", wide); },
         [](platform::ViewController& s) {
             return dynamic_cast<KZQWebViewController&>(s).mainWebView().get();
         }},
        {"bare page",
         [&] {
             auto bare = CommonWebViewController::create();
             bare->loadUrl(wide);
             return bare;
         },
         [](platform::ViewController& s) {
             return dynamic_cast<CommonWebViewController&>(s).webView().get();
         }},
    };
    // The colour that marks the wide page's right edge.
    const platform::Color edgeRed = platform::Color::fromHex(0xe84d35);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        auto screen = c.make();
        navigation->pushViewController(screen, false);
        transition();
        platform::WebView& web = *c.web(*screen);
        // 10 points inside the view's right edge, 100 page pixels down: the page's red edge.
        const platform::Rect inWindow = web.convertRectToView(web.bounds(), nullptr);
        support::web::WindowShowingPage shown(*window, web);
        auto edgeShows = [&] {
            // Page pixels become points through the scale. At a scale of 0.38, 100 page pixels lie
            // 38 points down.
            const platform::Point p{inWindow.x + inWindow.width - 10, inWindow.y + 100 * web.pageScale()};
            // The window image has 2 pixels per point, so x = 365 points is read at pixel 730.
            return shown.now().pixel(int(2 * p.x), int(2 * p.y)) == edgeRed;
        };
        // The zoom can come after the load, so this polls with the long patience.
        EXPECT_TRUE(support::waitUntil(edgeShows, "the page's right edge to show", kPatience));
        // For a view 375 points wide the scale must be 375 / 980 ≈ 0.383.
        EXPECT_NEAR(web.pageScale(), inWindow.width / 980, 1e-9);
        // Each case is popped, so the next one starts from the root.
        navigation->popViewControllerAnimated(false);
        transition();
    }
}
