#pragma once
// An outside event source for the main run loop (what the web engine's messages are to it)
// whose events come from other threads; each event wakes the loop, as a real source's do.
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/RunLoopTestApi.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace support {

class FakeSource : public platform::RunLoopSource {
  public:
    // Any thread: an event that the next dispatch runs (on the loop's thread).
    void fire(std::function<void()> event) {
        {
            std::lock_guard lock(m_mutex);
            m_events.push_back(std::move(event));
        }
        platform::RunLoop::main().wake();
    }
    std::size_t dispatchReady() override {
        std::deque<std::function<void()>> ready;
        {
            std::lock_guard lock(m_mutex);
            ready.swap(m_events);
        }
        for (auto& event : ready)
            event();
        return ready.size();
    }
    bool isBusy() const override { return busy; }

    std::atomic<bool> busy{false};

  private:
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_events;
};

// Any other thread: returns once the main loop's thread is asleep in a wait, so that what the
// thread does next has to wake it; false when the limit (a bound for a hang) passed first.
inline bool untilMainLoopAsleep(platform::Duration limit) {
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::duration_cast<std::chrono::steady_clock::duration>(limit);
    while (!platform::RunLoopTestApi(platform::RunLoop::main()).isAsleep()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace support
