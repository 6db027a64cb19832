#pragma once
// Waiting in tests. The main loop runs until a condition holds; time on the manual clock moves
// only through advance(). The real-time limit exists only because replies come from other threads
// (the in-process server, the network thread): a wait that runs out fails the test and says what
// it waited for. Never wait for a fixed time, nor for something not to happen: wait for the
// condition that says the work is done, then check what it did.
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace support {

// Generous on purpose: it only matters when something is wrong, and a loaded machine (sanitizers,
// every test binary at once) must not trip it.
inline constexpr platform::Duration kWaitLimit{30};

// Runs the main loop until cond() holds. Use as ASSERT_TRUE(waitUntil(...)): when the limit passes
// first, the failure reads "timed out after 30 s waiting for <what>".
[[nodiscard]] inline ::testing::AssertionResult
waitUntil(const std::function<bool()>& cond, const std::string& what, platform::Duration limit = kWaitLimit) {
    if (platform::RunLoop::main().runUntil(cond, limit)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "timed out after " << limit.count() << " s waiting for " << what;
}

} // namespace support
