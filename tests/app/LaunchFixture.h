#pragma once
// A clean launch of the whole app through its delegate: a temporary data directory, the manual
// clock, the in-process stand-in server as the host, and every outside service as if never asked.
#include "account/LoginViewController.h"
#include "app/AppDelegate.h"
#include "core/KZQAPIUrl.h"
#include "core/KZQBaseViewController.h"
#include "core/KZQRule.h"
#include "core/RequestManager.h"
#include "core/RunSession.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/KeyboardManager.h"
#include "platform/services/PictureCache.h"
#include "platform/services/PushClient.h"
#include "platform/services/ShareClient.h"
#include "platform/services/WeChatClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"
#include "tests/support/DevServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"
#include "tests/support/app/AppState.h"
#include "tests/support/app/CoreTest.h"
#include "uikit/ZIZAlertView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace vuvar::test {

class LaunchTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        startServer();
    }

    // The delegate's window is the test's: its screens go first, then the delegate with it.
    void TearDown() override {
        if (delegate && delegate->window()) window = delegate->window();
        if (window) {
            window->endEditing(true);
            window->setRootViewController(nullptr);
        }
        ZIZAlertView::reset();
        platform::RunLoop::main().runUntilIdle();
        window.reset();
        delegate.reset();
        CoreTest::TearDown();
    }

    // The build the bundle says it is.
    static std::string bundleVersion() {
        return platform::Bundle::main().infoValue("CFBundleVersion").value_or("");
    }
    // A launch of a known build goes through the splash.
    static void rememberThisBuild() {
        platform::UserDefaults::standard().setString(AppDelegate::kGuideBuildKey, bundleVersion());
    }

    void launch(const platform::Json& options = platform::Json::object()) {
        delegate = AppDelegate::create();
        ASSERT_TRUE(
            delegate->application_didFinishLaunchingWithOptions(platform::Application::shared(), options));
        window = delegate->window();
    }

    template <typename T> std::shared_ptr<T> rootAs() const {
        return std::dynamic_pointer_cast<T>(window ? window->rootViewController() : nullptr);
    }

    std::size_t requestsFor(const std::string& method) const {
        auto log = server->server().requestLog();
        return static_cast<std::size_t>(
            std::count_if(log.begin(), log.end(), [&](const auto& r) { return r.method == method; }));
    }

    void advance(double seconds) { platform::RunLoop::main().advance(platform::Duration(seconds)); }
    // Lets a push or present animation end and what it started run.
    static void transition() {
        platform::RunLoop::main().advance(platform::Duration(0.4));
        platform::RunLoop::main().runUntilIdle();
    }

    // A new install, past the guide, signed in by hand as the fixture steward, on the main screen.
    void signInByHand() {
        launch();
        ASSERT_TRUE(window->tapViewWithText("跳过"));
        ASSERT_TRUE(support::waitUntil([&] { return window->findViewWithText("请输入工号") != nullptr; },
                                       "the login screen"));
        ASSERT_TRUE(window->tapViewWithText("请输入工号"));
        ASSERT_TRUE(window->typeText("10086"));
        ASSERT_TRUE(window->tapViewWithText("请输入密码"));
        ASSERT_TRUE(window->typeText("123456"));
        ASSERT_TRUE(window->tapViewWithText("登录"));
        ASSERT_TRUE(support::waitUntil(
            [&] {
                return window->rootViewController() &&
                       !std::dynamic_pointer_cast<LoginViewController>(window->rootViewController());
            },
            "the main screen"));
        transition();
    }

    std::shared_ptr<AppDelegate> delegate;
};

} // namespace vuvar::test
