#pragma once
// Base-screen tests: a clean launch (temporary data directory, manual clock, no key or token),
// the in-process stand-in server as the host, a key window, and stub login and main screens that
// count how often the app went to them.
#include "tests/support/app/CoreTest.h"

#include "core/KZQBaseViewController.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/KeyboardManager.h"
#include "platform/services/PushClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/DevServer.h"
#include "uikit/ZIZAlertView.h"

#include <algorithm>
#include <string>
#include <vector>

namespace vuvar::test {

// What the three result blocks of a request saw.
struct Outcome {
    int successes = 0, dataErrors = 0, netErrors = 0;
    platform::Json data;
    Message msg;
    std::int64_t code = 0;
    int total() const { return successes + dataErrors + netErrors; }

    RequestSuccessBlock success() {
        return [this](const platform::Json& d, const Message& m) {
            ++successes;
            data = d;
            msg = m;
        };
    }
    RequestDataErrorBlock dataError() {
        return [this](std::int64_t c, const Message& m) {
            ++dataErrors;
            code = c;
            msg = m;
        };
    }
    RequestNetErrorBlock netError() {
        return [this](const platform::HttpError&) { ++netErrors; };
    }
    // All three, for a request.
    RequestBlocks blocks() {
        return {.success = success(), .dataError = dataError(), .netError = netError()};
    }
};

class BaseScreenTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        startServer();
        KZQBaseViewController::setLoginScreenFactory([this] {
            ++loginScreens;
            // The login screen says so while it shows.
            KZQRule::instanceSingleton().nowInLoginMain = true;
            auto login = platform::ViewController::create();
            login->setTitle("login");
            return login;
        });
        KZQBaseViewController::setMainScreenFactory([this] {
            ++mainScreens;
            return platform::ViewController::create();
        });
        showWindow();
    }

    // A screen shown as the window's root.
    template <typename Screen = KZQBaseViewController> std::shared_ptr<Screen> show() {
        auto screen = Screen::create();
        window->setRootViewController(screen);
        return screen;
    }

    static std::string url(const std::string& method) { return KZQAPIUrl::appBaseUrl() + method; }

    static constexpr const char* kGetKey = "account.authority.getkey";

    // How often the server saw that service method.
    std::size_t count(const std::string& method) const {
        auto all = methods();
        return static_cast<std::size_t>(std::count(all.begin(), all.end(), method));
    }
    // The service methods the server saw, in order.
    std::vector<std::string> methods() const {
        std::vector<std::string> names;
        for (const auto& r : server->server().requestLog())
            names.push_back(r.method);
        return names;
    }
    void answer(const std::string& method, int code, const std::string& msg = "",
                platform::Json data = platform::Json::object()) {
        server->server().hookNext(method, devserver::Hook::answer(code, msg, std::move(data)));
    }
    bool shows(const std::string& text) { return window->findViewWithText(text) != nullptr; }
    // Lets a tip alert leave and its block run.
    void letAlertGo() { platform::RunLoop::main().advance(platform::Duration(2.0)); }

    int loginScreens = 0;
    int mainScreens = 0;
};

} // namespace vuvar::test
