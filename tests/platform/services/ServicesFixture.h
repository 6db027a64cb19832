#pragma once
// A clean slate for the stand-in services: a temporary data directory, the manual clock, and
// every stand-in as if never asked anything.
#include "platform/foundation/RunLoop.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/KeyboardManager.h"
#include "platform/services/PictureCache.h"
#include "platform/services/PushClient.h"
#include "platform/services/ShareClient.h"
#include "platform/services/WeChatClient.h"
#include "tests/support/TempDir.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace services_test {

class ServicesTest : public ::testing::Test {
  protected:
    static constexpr double kWallStart = 1'765'000'000.0;

    void SetUp() override {
        home = std::make_unique<support::TempHome>();
        platform::RunLoop::main().reset();
        clock = &platform::RunLoop::main().useManualClock(kWallStart);
        resetServices();
    }
    void TearDown() override {
        resetServices();
        platform::RunLoop::main().reset();
        home.reset();
    }
    static void resetServices() {
        platform::PushClient::shared().reset();
        platform::AnalyticsClient::shared().reset();
        platform::ShareClient::shared().reset();
        platform::WeChatClient::shared().reset();
        platform::KeyboardManager::shared().reset();
        platform::PictureCache::shared().reset();
    }
    // Network completions arrive in real time: wait for them; fails naming `what` when they do not.
    [[nodiscard]] static ::testing::AssertionResult pumpUntil(const std::function<bool()>& cond,
                                                              const std::string& what) {
        return support::waitUntil(cond, what);
    }

    std::unique_ptr<support::TempHome> home;
    platform::ManualClock* clock = nullptr;
};

} // namespace services_test
