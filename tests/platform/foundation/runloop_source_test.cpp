// The main loop asleep, and what wakes it: a task or a timer posted from another thread, an event
// of one of its outside sources (what the web engine's messages are to it), all through the one
// waker they share; and the same for a host that sleeps in a wait of its own (a window waiting for
// input).
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/RunLoopTestApi.h"
#include "tests/support/FakeSource.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

using support::FakeSource;
using support::untilMainLoopAsleep;

class RunLoopSourceTest : public support::PlatformTest {
  protected:
    RunLoopSourceTest() : PlatformTest(kRealClock) {}
    void SetUp() override {
        PlatformTest::SetUp();
        loop.addSource(source);
    }
    void TearDown() override {
        for (auto& thread : others)
            if (thread.joinable()) thread.join();
        loop.removeSource(source);
        loop.removeSource(second);
        loop.setOutsideWaker(nullptr);
        PlatformTest::TearDown();
    }
    // Runs fn on another thread once the loop's thread has gone to sleep.
    void whenAsleep(std::function<void()> fn) {
        others.emplace_back([this, fn = std::move(fn)] {
            sawItAsleep = untilMainLoopAsleep(support::kWaitLimit);
            fn();
        });
    }

    RunLoop& loop = RunLoop::main();
    std::shared_ptr<FakeSource> source = std::make_shared<FakeSource>();
    std::shared_ptr<FakeSource> second = std::make_shared<FakeSource>();
    std::vector<std::thread> others;
    std::atomic<bool> sawItAsleep{false};
};

// A loop with nothing to do sleeps without looking again (a timer far off does not count) until
// whatever another thread hands it wakes it; each row hands it something else.
TEST_F(RunLoopSourceTest, WhatAnotherThreadHandsTheLoopEndsItsSleep) {
    const std::vector<std::pair<std::string, std::function<void()>>> cases = {
        {"a posted task", [&] { loop.post([&] { loop.quit(); }); }},
        {"an event of a source", [&] { source->fire([&] { loop.quit(); }); }},
        // Due long before the timer the loop sleeps for.
        {"a timer", [&] { loop.postAfterDetached(0.01s, [&] { loop.quit(); }); }},
        {"a quit", [&] { loop.quit(); }},
    };
    for (const auto& [what, hand] : cases) {
        SCOPED_TRACE(what);
        sawItAsleep = false;
        auto far = loop.postAfter(1000s, [] {});
        whenAsleep(hand);
        EXPECT_TRUE(support::runReturns(what));
        others.back().join();
        EXPECT_TRUE(sawItAsleep);
    }
}

TEST_F(RunLoopSourceTest, ASleepEndsWhenTheNextTimerFallsDue) {
    loop.postAfterDetached(0.05s, [&] { loop.quit(); });
    EXPECT_TRUE(support::runReturns("the timer's quit"));
}

TEST_F(RunLoopSourceTest, EverySourceWakesTheSameLoop) {
    loop.addSource(second);
    std::atomic<bool> first{false};
    whenAsleep([&] { source->fire([&] { first = true; }); });
    others.emplace_back([&] {
        while (!first)
            std::this_thread::yield();
        untilMainLoopAsleep(support::kWaitLimit);
        second->fire([&] { loop.quit(); });
    });
    EXPECT_TRUE(support::runReturns("the second source's quit"));
    EXPECT_TRUE(first);
}

TEST_F(RunLoopSourceTest, RunUntilIdleRunsReadyEventsAndWhatTheyPost) {
    loop.useManualClock();
    std::vector<std::string> order;
    source->fire([&] {
        order.push_back("event");
        loop.post([&] { order.push_back("task"); });
    });
    EXPECT_EQ(loop.runUntilIdle(), 2u);
    EXPECT_EQ(order, (std::vector<std::string>{"event", "task"}));

    // A source that always has something ready (an animation) does not keep it forever.
    std::function<void()> again = [&] { source->fire(again); };
    source->fire(again);
    EXPECT_GT(loop.runUntilIdle(), 0u);
}

TEST_F(RunLoopSourceTest, BusyComesFromAnySourceWhichOutlivesAReset) {
    loop.addSource(second);
    EXPECT_FALSE(loop.isSourceBusy());
    second->busy = true;
    EXPECT_TRUE(loop.isSourceBusy());
    loop.reset();
    EXPECT_TRUE(loop.isSourceBusy());
    loop.removeSource(second);
    EXPECT_FALSE(loop.isSourceBusy());
}

// The window host sleeps in SDL's wait for input: the loop says how long it may, and the first wake
// while it does calls the host's waker, from the waking thread.
TEST_F(RunLoopSourceTest, AHostsOwnWaitLastsUntilTheNextTimerOrAWake) {
    std::atomic<int> wakes{0};
    loop.setOutsideWaker([&] { ++wakes; });
    loop.runUntilIdle();
    EXPECT_EQ(loop.beginOutsideWait(), std::nullopt); // nothing but a wake can bring work
    EXPECT_TRUE(platform::RunLoopTestApi(loop).isAsleep());
    loop.endOutsideWait();

    auto timer = loop.postAfter(2s, [] {});
    loop.runUntilIdle(); // as the host does: it runs the loop's tasks, then waits
    auto wait = loop.beginOutsideWait();
    ASSERT_TRUE(wait);
    EXPECT_GT(wait->count(), 1.5);
    EXPECT_LE(wait->count(), 2.0);
    std::thread([&] { source->fire([] {}); }).join();
    std::thread([&] { loop.post([] {}); }).join();
    EXPECT_EQ(wakes, 1); // the first wake ends the host's wait; the rest find it awake
    loop.endOutsideWait();
    EXPECT_FALSE(platform::RunLoopTestApi(loop).isAsleep());

    // What came meanwhile has not run yet: the host does not sleep until it has.
    EXPECT_EQ(loop.beginOutsideWait(), Duration(0));
    loop.endOutsideWait();
    EXPECT_EQ(loop.runUntilIdle(), 2u);
    EXPECT_NE(loop.beginOutsideWait(), Duration(0));
    loop.endOutsideWait();

    // A source's event that came while the host was awake keeps it awake too.
    std::thread([&] { source->fire([] {}); }).join();
    EXPECT_EQ(loop.beginOutsideWait(), Duration(0));
    loop.endOutsideWait();
    EXPECT_EQ(wakes, 1);
}

} // namespace
