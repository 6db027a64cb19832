#pragma once
// Screens against the stand-in server, signed in as the fixture steward, on a
// navigation stack of the key window.
#include "tests/core/BaseScreenFixture.h"
#include "tests/support/SignedIn.h"

#include "core/KZQPlainNavgationController.h"
#include "core/KZQPlainViewController.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/ViewController.h"

#include <algorithm>
#include <memory>
#include <string>

namespace vuvar::test {

class SignedInScreenTest : public BaseScreenTest {
  protected:
    void SetUp() override {
        BaseScreenTest::SetUp();
        KZQRule::instanceSingleton().didSuccessLogin = true;
        support::signInAsSteward();
        navigation = KZQPlainNavgationController::create(KZQPlainViewController::create());
        window->setRootViewController(navigation);
    }
    void TearDown() override {
        navigation.reset();
        BaseScreenTest::TearDown();
    }

    void push(const std::shared_ptr<platform::ViewController>& screen) {
        navigation->pushViewController(screen, false);
        settle();
    }
    void settle() {
        platform::RunLoop::main().advance(platform::ViewController::transitionDuration);
        platform::RunLoop::main().runUntilIdle();
    }
    // Waits until the server has seen `n` requests of the method and every reply is in, then lets
    // the replies apply.
    [[nodiscard]] ::testing::AssertionResult waitFor(const std::string& method, std::size_t n) {
        auto done =
            pumpUntil([&] { return count(method) >= n && platform::HttpClient::shared().inFlight() == 0; },
                      std::to_string(n) + " replies to " + method);
        platform::RunLoop::main().advance(platform::Duration(0.1));
        platform::RunLoop::main().runUntilIdle();
        return done;
    }
    // The params the server got with the last request of the method.
    platform::Json lastParams(const std::string& method) {
        const auto log = server->server().requestLog();
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->method == method) return platform::Json::parse(it->fields.at("params"), nullptr, false);
        return platform::Json();
    }

    std::shared_ptr<KZQPlainNavgationController> navigation;
};

} // namespace vuvar::test
