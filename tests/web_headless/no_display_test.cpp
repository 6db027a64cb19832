// The in-app web page where there is no display (a headless run outside one): the page says so,
// the bar keeps the title it was given, the controls still work and the app goes on.
#include "core/KZQPlainNavgationController.h"
#include "core/KZQPlainViewController.h"
#include "platform/foundation/LogCapture.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Window.h"
#include "platform/web/WebView.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"
#include "tests/support/app/AppState.h"
#include "web/KZQPlainWebViewController.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vuvar;

TEST(WebPageWithoutADisplay, SaysSoKeepsItsTitleAndLetsTheStewardLeave) {
    // Whatever the machine has, this process has no display.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    support::TempHome home;
    platform::RunLoop::main().reset();
    platform::RunLoop::main().useManualClock();
    support::resetAppState();
    {
        auto window = platform::Window::create();
        window->makeKeyAndVisible();
        auto root = KZQPlainViewController::create();
        auto navigation = KZQPlainNavgationController::create(root);
        window->setRootViewController(navigation);

        // The address carries a token, as a company page's does: the log names the page without it.
        platform::LogCapture log;
        auto screen = KZQPlainWebViewController::create(
            "http://127.0.0.1:9/h5/share.html?share=1&accessToken=tok-4711#top", "社区活动");
        navigation->pushViewController(screen, false);
        ASSERT_TRUE(
            support::waitUntil([&] { return screen->progressProxy()->progress() >= 1; }, "the load to end"));
        platform::RunLoop::main().runUntilIdle();
        EXPECT_TRUE(log.containsText("http://127.0.0.1:9/h5/share.html"));
        EXPECT_FALSE(log.containsText("tok-4711"));
        EXPECT_FALSE(log.containsText("share=1"));
        EXPECT_FALSE(screen->webView()->hasEngine());
        EXPECT_NE(window->findViewWithText(platform::WebView::kNoDisplayNotice), nullptr);
        EXPECT_EQ(screen->plainNavigationBar()->labelTitle()->text(), "社区活动");

        // The share button asks a page that is not there: nothing happens.
        screen->onShareClick();
        platform::RunLoop::main().runUntilIdle();
        EXPECT_EQ(navigation->topViewController(), screen);
        screen->onBackClick();
        platform::RunLoop::main().advance(platform::Duration(0.4));
        EXPECT_EQ(navigation->topViewController(), root);
        window->setRootViewController(nullptr);
    }
    support::resetAppState();
    platform::RunLoop::main().reset();
}
