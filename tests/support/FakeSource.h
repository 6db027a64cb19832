#pragma once
// An outside event source for the main run loop (what the web engine's messages are to it)
// whose events come from other threads; it records how its waits ended.
#include "platform/foundation/RunLoop.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace support {

class FakeSource : public platform::RunLoopSource {
  public:
    // Any thread: an event that the next dispatch runs (on the loop's thread).
    void fire(std::function<void()> event) {
        {
            std::lock_guard lock(m_mutex);
            m_events.push_back(std::move(event));
        }
        m_cv.notify_all();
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
    std::size_t waitAndDispatch(platform::Duration timeout) override {
        {
            std::unique_lock lock(m_mutex);
            timeouts.push_back(timeout.count());
            m_waiting = true;
            m_cv.notify_all(); // a thread in untilWaiting() may go on
            m_cv.wait_for(lock, timeout, [&] { return !m_events.empty() || m_woken; });
            m_waiting = false;
            if (m_woken) ++wakes;
            m_woken = false;
        }
        return dispatchReady();
    }
    void wake() override {
        {
            std::lock_guard lock(m_mutex);
            m_woken = true;
        }
        m_cv.notify_all();
    }
    bool isBusy() const override { return busy; }
    // Any other thread: returns once the loop is asleep in a wait of this source (or the limit, a
    // bound for a hang, has passed), so what the thread does next has to wake it.
    void untilWaiting(platform::Duration limit) {
        std::unique_lock lock(m_mutex);
        m_cv.wait_for(lock, limit, [&] { return m_waiting; });
    }

    std::atomic<bool> busy{false};
    int wakes = 0;                // waits that wake() ended
    std::vector<double> timeouts; // what each wait was given

  private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::function<void()>> m_events;
    bool m_woken = false;
    bool m_waiting = false;
};

} // namespace support
