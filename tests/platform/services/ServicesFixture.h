#pragma once
// A clean slate for the stand-in services: a temporary data directory, the manual clock, and
// every stand-in as if never asked anything.
#include "platform/services/AnalyticsClient.h"
#include "platform/services/KeyboardManager.h"
#include "platform/services/PictureCache.h"
#include "platform/services/PushClient.h"
#include "platform/services/ShareClient.h"
#include "platform/services/WeChatClient.h"
#include "tests/support/PlatformTest.h"

namespace services_test {

class ServicesTest : public support::PlatformTest {
  protected:
    // The keyboard manager too, which only the services' and the app's tests set up.
    void resetState() override {
        PlatformTest::resetState();
        platform::KeyboardManager::shared().reset();
    }
};

} // namespace services_test
