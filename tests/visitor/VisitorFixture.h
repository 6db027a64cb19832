#pragma once
// Visitor screens against the stand-in server: a signed-in steward, the router's screens as
// stand-ins that say what opened them, and a navigation stack to push the screen under test on.
#include "tests/core/BaseScreenFixture.h"
#include "tests/core/RoutedScreen.h"
#include "tests/support/SignedIn.h"

#include "core/KZQPlainNavgationController.h"
#include "core/KZQPlainViewController.h"
#include "core/KZQRule.h"
#include "platform/services/CameraFrameSource.h"
#include "platform/services/CaptureDevice.h"
#include "platform/ui/NavigationController.h"
#include "web/KZQWebViewController.h"

#include <memory>
#include <string>

namespace vuvar::test {

class VisitorTest : public BaseScreenTest {
  protected:
    void SetUp() override {
        BaseScreenTest::SetUp();
        KZQRule::instanceSingleton().didSuccessLogin = true;
        support::signInAsSteward();
        PageTargets::shared() = routedScreenTargets();
        PageTargets::shared().titledWebView = [](const std::string& title, const std::string& url) {
            return KZQWebViewController::create(title, url);
        };
        root = KZQPlainViewController::create();
        navigation = KZQPlainNavgationController::create(root);
        window->setRootViewController(navigation);
        settle();
    }
    void TearDown() override {
        navigation.reset();
        root.reset();
        BaseScreenTest::TearDown();
    }

    // Pushes the screen and lets the push finish (so it has appeared).
    template <typename Screen> std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
        navigation->pushViewController(screen, true);
        settle();
        return screen;
    }
    void settle() { platform::RunLoop::main().advance(platform::ViewController::transitionDuration); }
    std::shared_ptr<platform::ViewController> top() const { return navigation->topViewController(); }
    // The routed stand-in on top, or null.
    std::shared_ptr<RoutedScreen> routedTop() const { return std::dynamic_pointer_cast<RoutedScreen>(top()); }
    // The params of the last request of the method, as the server saw them.
    platform::Json lastParams(const std::string& method) const {
        const auto log = server->server().requestLog();
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->method == method)
                return platform::parseJson(it->fields.at("params"))
                    .value_or(platform::Json::value_t::discarded);
        return platform::Json();
    }

    std::shared_ptr<KZQPlainViewController> root;
    std::shared_ptr<platform::NavigationController> navigation;
};

} // namespace vuvar::test
