#pragma once
// Queues for work that leaves the main thread, and the way back to it.
#include "platform/foundation/Clock.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

class DispatchQueue {
  public:
    virtual ~DispatchQueue() = default;
    // The main run loop.
    static DispatchQueue& main();
    // A shared pool of worker threads; tasks may run in parallel.
    static DispatchQueue& global();
    // A named serial queue with a thread of its own; the same name gives the same queue.
    static std::shared_ptr<DispatchQueue> serial(const std::string& name);
    // A named queue with threads of its own that starts its tasks in the order they came and runs
    // at most `width` of them at once: work that must not crowd the global pool (decodes). One that
    // `lends` counts a task waiting in a BackgroundWait as not running, as the global pool does, so
    // a task that waits for memory another one holds never holds back those queued behind it; the
    // threads it starts for them end once idle, so it keeps no more idle threads than its width. The
    // same name gives the same queue, as it was first made.
    static std::shared_ptr<DispatchQueue> lane(const std::string& name, unsigned width, bool lends = false);

    // Waits (on real time, at most `limit`) until the global pool and every serial queue have no
    // task running or waiting: a tour's step waits for what its screen asked in the background.
    // True when they all went idle in time.
    static bool waitForBackgroundWork(Duration limit);
    // Whether a task of the global pool or a serial queue is waiting or running now (what it hands
    // back to the main loop has not been posted yet). Tours wait for it as they wait for replies.
    static bool hasBackgroundWork();

    virtual void async(std::function<void()> fn) = 0;
    virtual void asyncAfter(Duration delay, std::function<void()> fn) = 0;
    virtual const std::string& label() const = 0;
};

// Said by code that is about to wait for something other than the processor (memory another task
// holds), for as long as it lives: when it runs on a thread of the global pool or of a lane that
// lends, the queue lets another thread take its tasks meanwhile, so that the work queued behind is
// not held back. On any other thread (a serial queue, a lane that keeps one task at a time to its
// width) it does nothing.
class BackgroundWait {
  public:
    BackgroundWait();
    ~BackgroundWait();
    BackgroundWait(const BackgroundWait&) = delete;
    BackgroundWait& operator=(const BackgroundWait&) = delete;

  private:
    void* m_queue;
};

// Runs a function once for the whole process, safe against parallel first use.
class Once {
  public:
    template <typename F> void call(F&& fn) { std::call_once(m_flag, std::forward<F>(fn)); }

  private:
    std::once_flag m_flag;
};

} // namespace platform
