#pragma once
// Sharing tests: a clean launch state (temporary data directory, manual clock), a key window of
// the chosen screen size holding the tabs' navigation stack with one plain-bar screen pushed on
// it (the screen that shares), and every sharing stand-in as if never asked anything (the app-wide
// services are reset by the core fixture).
#include "tests/support/app/PlainScreenTest.h"

#include "core/KZQPlainNavgationController.h"
#include "core/KZQPlainViewController.h"
#include "platform/foundation/AppData.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/KeyboardManager.h"
#include "platform/services/MessageComposeViewController.h"
#include "platform/services/ShareClient.h"
#include "platform/services/WeChatClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Window.h"
#include "share/ShareHelper.h"
#include "share/ShareView.h"
#include "uikit/ZIZAlertView.h"

#include <fstream>
#include <string>
#include <vector>

namespace vuvar::test {

class ShareTest : public PlainScreenTest {
  protected:
    void resetState() override {
        PlainScreenTest::resetState();
        ShareView::reset();
        ShareHelper::reset();
    }

    // Lets the panel's slide (0.3 s) or a screen's transition (0.35 s) finish.
    void settle() {
        platform::RunLoop::main().advance(platform::Duration(0.4));
        platform::RunLoop::main().runUntilIdle();
    }
    // Lets a tip leave (it covers the window and takes every tap while it shows).
    void letTipGo() {
        platform::RunLoop::main().advance(platform::Duration(2.0));
        platform::RunLoop::main().runUntilIdle();
    }
    bool panelOnWindow() const {
        auto panel = ShareView::loadShareView();
        return panel->window() == window;
    }

    // The calls the share service saw, by name.
    static std::vector<std::string> callNames() {
        std::vector<std::string> names;
        for (const auto& call : platform::ShareClient::shared().calls())
            names.push_back(call["call"]);
        return names;
    }
    // The last call of that name (null when none).
    static platform::Json lastCall(const std::string& name) {
        const auto& calls = platform::ShareClient::shared().calls();
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if ((*it)["call"] == name) return *it;
        return nullptr;
    }
    // The lines of shares.log in the data directory.
    static std::vector<platform::Json> sharesLog() {
        std::vector<platform::Json> lines;
        std::ifstream in(platform::appDataDir() / "shares.log");
        for (std::string line; std::getline(in, line);)
            lines.push_back(platform::parseJson(line).value());
        return lines;
    }
    // The composer the sharing screen presents, if any.
    std::shared_ptr<platform::MessageComposeViewController> composer() const {
        return std::dynamic_pointer_cast<platform::MessageComposeViewController>(
            screen->presentedViewController());
    }
};

} // namespace vuvar::test
