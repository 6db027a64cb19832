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
#include "tests/support/Wait.h"

#include "platform/foundation/DispatchQueueTestApi.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>

namespace services_test {

class ServicesTest : public support::PlatformTest {
  protected:
    // The keyboard manager too, which only the services' and the app's tests set up.
    void resetState() override {
        PlatformTest::resetState();
        platform::KeyboardManager::shared().reset();
    }
};

// Holds up the picture cache's lane, which decodes three pictures at once, until released (at the
// latest when it goes): every place of it taken by a task that waits, and one more task waiting for
// a place.
class CacheLaneHold {
  public:
    // Fails as soon as the lane has settled otherwise (another width, a task no thread takes), not
    // when the wait runs out.
    ::testing::AssertionResult start() {
        constexpr unsigned kWidth = 3;
        auto& lane = platform::PictureCache::cacheDecodeLane();
        auto started = std::make_shared<std::atomic<unsigned>>(0);
        for (unsigned i = 0; i <= kWidth; ++i)
            lane.async([started, released = m_released] {
                ++*started;
                released.wait();
            });
        // Settled: every task the lane started has begun, and those left wait for a place.
        platform::DispatchQueueTestApi::State state;
        const auto settled = support::waitUntil(
            [&] {
                state = platform::DispatchQueueTestApi::state(lane);
                return state.running == *started && (state.queued == 0 || state.heldBack);
            },
            "the cache's lane held up");
        if (!settled) return settled;
        if (state.running != kWidth || state.queued != 1)
            return ::testing::AssertionFailure()
                   << "the cache's lane runs " << state.running << " at once with " << state.queued
                   << " queued, not " << kWidth << " with 1";
        return ::testing::AssertionSuccess();
    }
    void release() {
        if (m_done) return;
        m_done = true;
        m_release.set_value();
    }
    ~CacheLaneHold() { release(); }

  private:
    std::promise<void> m_release;
    std::shared_future<void> m_released = m_release.get_future().share();
    bool m_done = false;
};

} // namespace services_test
