#pragma once
// A clean launch for the account screens: a temporary data directory, the manual clock, the
// in-process stand-in server as the host, a key window, and a stub main screen that records
// when the sign-in switched to it.
#include "account/LoginViewController.h"
#include "core/KZQAPIUrl.h"
#include "core/KZQBaseViewController.h"
#include "core/KZQRule.h"
#include "core/RequestManager.h"
#include "core/RunSession.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/KeyboardManager.h"
#include "platform/services/PushClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/DevServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"
#include "tests/support/app/AppState.h"
#include "tests/support/app/CoreTest.h"
#include "uikit/ZIZAlertView.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace vuvar::test {

class AccountTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        startServer();

        mainScreens = std::make_shared<int>(0);
        KZQBaseViewController::setMainScreenFactory([count = mainScreens] {
            ++*count;
            auto main = platform::ViewController::create();
            main->setTitle("main");
            return main;
        });
        KZQBaseViewController::setLoginScreenFactory([] { return LoginViewController::create(); });

        showWindow();
    }

    // Makes a login screen the window's root.
    std::shared_ptr<LoginViewController> showLogin(bool autoLogin = false) {
        auto login = LoginViewController::create();
        login->setAutoLogin(autoLogin);
        window->setRootViewController(login);
        return login;
    }

    // Taps the field with that placeholder and types into it.
    void typeInto(const std::string& placeholder, const std::string& text) {
        ASSERT_TRUE(window->tapViewWithText(placeholder)) << placeholder;
        ASSERT_TRUE(window->typeText(text)) << placeholder;
    }

    // Finishes an animated transition.
    void settle() { platform::RunLoop::main().advance(platform::ViewController::transitionDuration); }

    std::shared_ptr<int> mainScreens;
};

} // namespace vuvar::test
