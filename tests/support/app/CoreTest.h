#pragma once
// A clean launch state for tests of the app's code: a temporary data directory, the manual clock, no
// connect key or access token, and the URL table reading the fresh store. A test that talks to the
// stand-in server starts it with startServer(); one that shows screens makes its key window with
// showWindow(). Everything is taken down in the reverse order, the window's screens first.
#include "core/KZQAPIUrl.h"
#include "core/KZQRule.h"
#include "core/RequestManager.h"
#include "core/RunSession.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Window.h"
#include "tests/support/DevServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"
#include "tests/support/app/AppState.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace vuvar::test {

class CoreTest : public ::testing::Test {
  protected:
    static constexpr double kWallStart = 1'765'000'000.0;

    void SetUp() override {
        home = std::make_unique<support::TempHome>();
        platform::RunLoop::main().reset();
        clock = &platform::RunLoop::main().useManualClock(kWallStart);
        support::resetAppState();
    }
    void TearDown() override {
        if (window) {
            window->endEditing(true);
            window->setRootViewController(nullptr);
        }
        support::resetAppState();
        platform::RunLoop::main().runUntilIdle();
        window.reset();
        platform::RunLoop::main().reset();
        support::resetAppState();
        server.reset();
        home.reset();
        KZQAPIUrl::sharedInstance().reload();
    }

    // Starts the stand-in server and points the URL table at it.
    void startServer() {
        server = support::DevServer::start();
        KZQAPIUrl::sharedInstance().setRootDomain(server->host());
    }
    // A key window of the screen's size for the test's screens.
    void showWindow() {
        window = platform::Window::create();
        window->makeKeyAndVisible();
    }

    // Holds a connect key whose clock agrees with the phone's.
    void holdKey(const std::string& ver = "1.0", const std::string& key = "K",
                 const std::string& secret = "S") {
        auto connect = std::make_shared<AuthorityConnect>();
        connect->ver = ver;
        connect->session_key = key;
        connect->session_secret = secret;
        connect->setTimestamp(clock->now());
        RunSession::shared().setConnectInfo(connect);
    }

    // Runs the main loop until cond holds; fails naming `what` when it does not in time.
    [[nodiscard]] ::testing::AssertionResult pumpUntil(const std::function<bool()>& cond,
                                                       const std::string& what) {
        return support::waitUntil(cond, what);
    }

    std::unique_ptr<support::TempHome> home;
    platform::ManualClock* clock = nullptr;
    std::unique_ptr<support::DevServer> server;
    std::shared_ptr<platform::Window> window;
};

} // namespace vuvar::test
