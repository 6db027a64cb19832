#pragma once
// Screens of a signed-in steward against the stand-in server: the base-screen test with the sign-in
// done, picture uploads going to the server's store, a navigation stack of the key window as its
// root, and the waits such tests share.
#include "tests/core/BaseScreenFixture.h"
#include "tests/support/SignedIn.h"

#include "core/KZQPlainNavgationController.h"
#include "core/KZQPlainViewController.h"
#include "media/PattemPictureView.h"
#include "platform/foundation/AppData.h"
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
        // Pictures go to the stand-in server's store.
        ASSERT_TRUE(platform::writeFileAtomically(
            platform::appDataDir() / "settings.json",
            platform::writeJson({{"server", {{"uploadHost", server->host()}}}})));
        platform::setAppDataDir(platform::appDataDir());
        support::signInAsSteward();
        PattemPictureView::resetSizes();
        navigation = KZQPlainNavgationController::create(KZQPlainViewController::create());
        window->setRootViewController(navigation);
    }
    void TearDown() override {
        navigation.reset();
        PattemPictureView::resetSizes();
        BaseScreenTest::TearDown();
    }

    void push(const std::shared_ptr<platform::ViewController>& screen) {
        navigation->pushViewController(screen, false);
        settle();
    }
    // Lets transitions and the replies already in finish.
    void settle() {
        platform::RunLoop::main().advance(platform::Duration(0.5));
        platform::RunLoop::main().runUntilIdle();
    }
    // Waits until the server has answered `n` requests of the method and every reply is in, then
    // lets the replies apply.
    [[nodiscard]] ::testing::AssertionResult waitFor(const std::string& method, std::size_t n) {
        auto done = support::waitUntil(
            [&] { return count(method) >= n && platform::HttpClient::shared().inFlight() == 0; },
            std::to_string(n) + " replies to " + method);
        settle();
        return done;
    }
    // The params the server got with the last request of the method (null for none).
    platform::Json lastParams(const std::string& method) {
        const auto log = server->server().requestLog();
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->method == method)
                return platform::parseJson(it->fields.at("params"))
                    .value_or(platform::Json::value_t::discarded);
        return platform::Json();
    }

    std::shared_ptr<KZQPlainNavgationController> navigation;
};

} // namespace vuvar::test
