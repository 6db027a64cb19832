#pragma once
// Tests of the app's web page screens in the real browser engine (the core fixture's clean launch
// state, and the shared page helpers of tests/support/WebPages.h): a signed-in steward (the access
// token held), the in-process stand-in server as the company's host, a key window on the manual
// clock holding a navigation stack with one plain screen that routes, and the router's targets: the
// real web page screen and stand-ins for the native screens (tests/core/RoutedScreen.h). Every test
// ends with no page's process left and nothing its pages kept, every suite with no engine process
// left behind.
#include "core/KZQAPIUrl.h"
#include "core/KZQPlainNavgationController.h"
#include "core/KZQPlainViewController.h"
#include "core/PageTargets.h"
#include "core/RunSession.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/UrlCodec.h"
#include "platform/ui/Window.h"
#include "platform/web/WebEngine.h"
#include "share/ShareHelper.h"
#include "share/ShareView.h"
#include "tests/core/RoutedScreen.h"
#include "tests/support/DevServer.h"
#include "tests/support/SignedIn.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"
#include "tests/support/WebPages.h"
#include "tests/support/app/AppState.h"
#include "tests/support/app/CoreTest.h"
#include "uikit/ZIZAlertView.h"
#include "web/KZQPlainWebViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vuvar::test {

// What the tests do with pages, for any screen that shows one.
struct PageHands {
    static constexpr platform::Duration kPatience = support::web::kPatience;

    // Until no page has work under way and the tasks it posted ran.
    [[nodiscard]] static ::testing::AssertionResult settle() { return support::web::settle(); }
    // A screen transition (0.35 s on the manual clock) ends.
    static void transition() {
        platform::RunLoop::main().advance(platform::Duration(0.4));
        platform::RunLoop::main().runUntilIdle();
    }
    // The text a script in the page answers ("" when it answers nothing or throws).
    static std::string run(platform::WebView& web, const std::string& script) {
        return support::web::evaluate(web, script).result.value_or("");
    }
    // An element's centre in the window.
    static platform::Point centreOf(platform::WebView& web, const std::string& id) {
        return support::web::centreOf(web, id);
    }
    // A finger's tap on the element, what the page does about it, and a screen it opens.
    static void tap(platform::Window& window, platform::WebView& web, const std::string& id) {
        ASSERT_TRUE(window.tap(centreOf(web, id))) << id;
        ASSERT_TRUE(settle());
        transition();
    }
    // A screen's page has loaded: its progress reached 1 and what the screen asked of the page
    // then (its title) was answered.
    [[nodiscard]] static ::testing::AssertionResult loaded(const platform::WebViewProgress* progress,
                                                           const std::string& what) {
        return support::waitUntil(
            [&] { return progress && progress->progress() >= 1 && !platform::WebEngine::shared().isBusy(); },
            what + " to load", kPatience);
    }
    [[nodiscard]] static ::testing::AssertionResult loaded(const KZQPlainWebViewController& screen) {
        return loaded(screen.progressProxy().get(), "the page " + screen.frontPage());
    }
    static std::string barTitle(const KZQPlainWebViewController& screen) {
        return screen.plainNavigationBar()->labelTitle()->text();
    }
};

// Stands between a screen's progress tracker and the screen: passes every call on and counts the
// loads that started.
struct LoadCounter : platform::WebViewDelegate {
    static std::shared_ptr<LoadCounter> between(const std::shared_ptr<platform::WebViewProgress>& progress,
                                                std::weak_ptr<platform::WebViewDelegate> screen) {
        auto counter = std::make_shared<LoadCounter>();
        counter->screen = std::move(screen);
        progress->setWebViewProxyDelegate(counter);
        return counter;
    }
    bool webView_shouldStartLoadWithRequest_navigationType(platform::WebView& web,
                                                           const platform::URLRequest& r,
                                                           platform::WebViewNavigationType type) override {
        auto s = screen.lock();
        return s ? s->webView_shouldStartLoadWithRequest_navigationType(web, r, type) : false;
    }
    void webViewDidStartLoad(platform::WebView& web) override {
        ++started;
        if (auto s = screen.lock()) s->webViewDidStartLoad(web);
    }
    void webViewDidFinishLoad(platform::WebView& web) override {
        if (auto s = screen.lock()) s->webViewDidFinishLoad(web);
    }
    void webView_didFailLoadWithError(platform::WebView& web, const platform::WebError& error) override {
        ++failed;
        if (auto s = screen.lock()) s->webView_didFailLoadWithError(web, error);
    }
    void webView_didUpdateProgress(platform::WebView& web, double progress) override {
        if (auto s = screen.lock()) s->webView_didUpdateProgress(web, progress);
    }
    std::weak_ptr<platform::WebViewDelegate> screen;
    int started = 0;
    int failed = 0;
};

class WebPageTest : public CoreTest, protected PageHands {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        resetSharing();
        startServer();
        support::signInAsSteward();
        ASSERT_TRUE(RunSession::shared().accessToken());
        ASSERT_TRUE(platform::WebEngine::shared().start())
            << platform::WebEngine::shared().unavailableReason();

        PageTargets::shared() = routedScreenTargets();
        PageTargets::shared().plainWebView = [](const std::string& pageUrl, const std::string& defaultTitle) {
            return KZQPlainWebViewController::create(pageUrl, defaultTitle);
        };
        showWindow();
        root = KZQPlainViewController::create();
        navigation = KZQPlainNavgationController::create(root);
        window->setRootViewController(navigation);
        window->layoutIfNeeded();
    }
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        resetSharing();
        platform::RunLoop::main().runUntilIdle();
        root.reset();
        navigation.reset();
        // The pages go, and with them what they kept, before the server they talk to: the next
        // test starts from a clean engine. Its network process ends with the suite.
        window.reset();
        EXPECT_TRUE(platform::WebEngine::shared().endPagesAndForget(support::kWaitLimit))
            << "page processes left behind";
        CoreTest::TearDown();
    }
    static void TearDownTestSuite() {
        EXPECT_TRUE(platform::WebEngine::shared().shutdown(support::kWaitLimit))
            << "engine processes left behind";
        EXPECT_TRUE(platform::WebEngine::shared().helperProcesses().empty());
    }
    static void resetSharing() {
        ShareView::reset();
        ShareHelper::reset();
        ZIZAlertView::reset();
    }

    std::string page(const std::string& path) const { return server->baseUrl() + path; }
    // The same server under its other name: another host to the browser, not the company's.
    std::string otherHostPage(const std::string& path) const {
        return "http://localhost:" + std::to_string(server->server().port()) + path;
    }
    static std::string token() { return *RunSession::shared().accessToken(); }
    static std::string withToken(const std::string& url, char separator = '?') {
        return url + separator + "accessToken=" + platform::percentEscape(token());
    }

    // A web page opened as a configured function opens it (the router, its registered screen),
    // once its page has loaded.
    // Pushes the web page screen a function with this address opens, as the home page does; the
    // screen on top, before its transition.
    std::shared_ptr<KZQPlainWebViewController> push(const std::string& url, const std::string& title = "") {
        ConfFuncsModel function;
        function.h5Url = url;
        function.headline = title;
        root->pushByFuncsModel(function);
        return std::dynamic_pointer_cast<KZQPlainWebViewController>(navigation->topViewController());
    }
    std::shared_ptr<KZQPlainWebViewController> open(const std::string& url, const std::string& title = "") {
        push(url, title);
        transition();
        auto screen = std::dynamic_pointer_cast<KZQPlainWebViewController>(navigation->topViewController());
        EXPECT_TRUE(screen) << "no web page opened for " << url;
        if (screen) {
            EXPECT_TRUE(loaded(*screen));
        }
        return screen;
    }
    std::shared_ptr<platform::ViewController> top() const { return navigation->topViewController(); }
    // The name of the native stand-in on top ("" when the top is no stand-in).
    std::string routedOnTop() const {
        auto routed = std::dynamic_pointer_cast<RoutedScreen>(top());
        return routed ? routed->target : "";
    }
    void tap(const std::shared_ptr<KZQPlainWebViewController>& screen, const std::string& id) {
        PageHands::tap(*window, *screen->webView(), id);
    }
    // A finger's tap on the control, through the window.
    void tapOn(const std::shared_ptr<platform::View>& control) {
        ASSERT_TRUE(control && !control->isHidden());
        const platform::Rect r = control->convertRectToView(control->bounds(), nullptr);
        ASSERT_TRUE(window->tap({r.x + r.width / 2, r.y + r.height / 2}));
    }
    // The tap, and what it starts played out.
    void press(const std::shared_ptr<platform::View>& control) {
        ASSERT_NO_FATAL_FAILURE(tapOn(control));
        ASSERT_TRUE(settle());
        transition();
    }
    bool shows(const std::string& text) const { return window->findViewWithText(text) != nullptr; }
    bool panelShows() const { return ShareView::loadShareView()->isShowing(); }

    std::shared_ptr<KZQPlainViewController> root;
    std::shared_ptr<KZQPlainNavgationController> navigation;
};

} // namespace vuvar::test
