#pragma once
// Waiting in tests. The main loop runs until a condition holds; time on the manual clock moves
// only through advance(). The real-time limit exists only because replies come from other threads
// (the in-process server, the network thread): a wait that runs out fails the test and says what
// it waited for. Never wait for a fixed time, nor for something not to happen: wait for the
// condition that says the work is done, then check what it did.
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/services/PictureCache.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace support {

// The one bound on a real-time wait in the tests. It is for a hang only, never a pace: it only
// matters when something is wrong, so it is wide enough for a sanitized build on a machine with
// four times as many tests running as it has processors (a web page that starts in a second idle
// has taken over a minute there). Every other real-time bound of the tests is this one.
inline constexpr platform::Duration kWaitLimit{180};

// Runs the main loop until cond() holds. Use as ASSERT_TRUE(waitUntil(...)): when the limit passes
// first, the failure reads "timed out after 180 s waiting for <what>".
[[nodiscard]] inline ::testing::AssertionResult waitUntil(const std::function<bool()>& cond,
                                                          const std::string& what = "the condition",
                                                          platform::Duration limit = kWaitLimit) {
    if (platform::RunLoop::main().runUntil(cond, limit)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "timed out after " << limit.count() << " s waiting for " << what;
}

// Nothing under way can bring the main loop news any more: no task is ready, no source of the loop
// has work under way (a web page), no request of the shared HTTP client is in flight, no picture is
// being read, downloaded or decoded, and on the real clock no delayed task is pending (on the
// manual clock one waits for advance()).
inline bool nothingUnderWay() {
    auto& loop = platform::RunLoop::main();
    const bool manualClock = dynamic_cast<platform::ManualClock*>(&loop.clock()) != nullptr;
    return !loop.hasReadyWork() && !loop.isSourceBusy() && platform::HttpClient::shared().inFlight() == 0 &&
           platform::PictureCache::shared().loadsInFlight() == 0 &&
           (manualClock || loop.pendingDelayed() == 0);
}

// Runs the main loop until cond() holds, or until nothing under way can make it hold any more (a
// reply, a picture, a posted task), which fails at once, saying what it waited for. For what only
// the app's own work brings about; the limit stays the bound for a hang.
[[nodiscard]] inline ::testing::AssertionResult waitUntilOrIdle(const std::function<bool()>& cond,
                                                                const std::string& what = "the condition",
                                                                platform::Duration limit = kWaitLimit) {
    if (!platform::RunLoop::main().runUntil([&] { return cond() || nothingUnderWay(); }, limit))
        return ::testing::AssertionFailure()
               << "timed out after " << limit.count() << " s waiting for " << what;
    if (cond()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "nothing under way could bring " << what << " any more";
}

// Drives the main loop's run() on the real clock, which returns only on quit(). A watchdog thread
// quits the loop itself when run() has not returned within the limit, so a quit that never comes
// fails the test with what it waited for instead of hanging it until the suite's timeout.
[[nodiscard]] inline ::testing::AssertionResult runReturns(const std::string& what,
                                                           platform::Duration limit = kWaitLimit) {
    auto& loop = platform::RunLoop::main();
    std::mutex mutex;
    std::condition_variable returned;
    bool done = false;
    bool watchdogQuit = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!returned.wait_for(lock, limit, [&] { return done; })) {
            watchdogQuit = true;
            loop.quit();
        }
    });
    loop.run();
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    returned.notify_all();
    watchdog.join();
    if (!watchdogQuit) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "run() did not return within " << limit.count() << " s: " << what;
}

} // namespace support
