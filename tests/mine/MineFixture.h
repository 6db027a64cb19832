#pragma once
// My page and what it leads to, in the app's own navigation: the fixture steward signed in against
// the in-process stand-in server (the stored session as a sign-in leaves it), the tab bar as the
// window's root with the 我的 tab chosen, the manual clock, a temporary data directory.
#include "account/LoginViewController.h"
#include "app/KZQTabBarController.h"
#include "core/KZQAPIUrl.h"
#include "core/KZQBaseViewController.h"
#include "core/KZQPlainViewController.h"
#include "core/KZQRule.h"
#include "core/PageTargets.h"
#include "core/RunSession.h"
#include "mine/MineMainViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/support/DevServer.h"
#include "tests/support/SignedIn.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"
#include "tests/support/app/AppState.h"
#include "tests/support/app/CoreTest.h"
#include "uikit/ZIZAlertView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vuvar::test {

class MineTest : public CoreTest {
  protected:
    struct OpenedPage {
        std::string url;
        std::string title;
    };

    void SetUp() override {
        CoreTest::SetUp();
        startServer();
        KZQBaseViewController::setLoginScreenFactory([] { return LoginViewController::create(); });
        // The web pages the screens open, recorded; each is a plain screen of its own.
        PageTargets::shared().plainWebView = [this](const std::string& url, const std::string& title) {
            openedPages.push_back({url, title});
            return KZQPlainViewController::create();
        };

        support::signInAsSteward();
        KZQRule::setLoginUser(std::string("10086"));
        KZQRule::setLoginPassword(std::string("123456"));
        KZQRule::setAccessToken(RunSession::shared().accessToken());
        KZQRule::instanceSingleton().didSuccessLogin = true;

        showWindow();
        tabs = KZQTabBarController::create();
        window->setRootViewController(tabs);
        tabs->setSelectedIndex(3);
        window->layoutIfNeeded();
        mine = std::dynamic_pointer_cast<MineMainViewController>(tabs->mineVC());
    }

    void TearDown() override {
        mine.reset();
        tabs.reset();
        CoreTest::TearDown();
    }

    std::size_t requestsFor(const std::string& method) const {
        auto log = server->server().requestLog();
        return static_cast<std::size_t>(
            std::count_if(log.begin(), log.end(), [&](const auto& r) { return r.method == method; }));
    }
    // The page's record has arrived and is shown.
    [[nodiscard]] ::testing::AssertionResult waitForMineData() {
        return support::waitUntil([&] { return mine->mineData().has_value(); }, "my page's record");
    }
    // Finishes an animated transition.
    void settle() { platform::RunLoop::main().advance(platform::ViewController::transitionDuration); }
    std::shared_ptr<platform::ViewController> topOfMineTab() const {
        return mine->navigationController()->topViewController();
    }

    std::shared_ptr<KZQTabBarController> tabs;
    std::shared_ptr<MineMainViewController> mine;
    std::vector<OpenedPage> openedPages;
};

} // namespace vuvar::test
