#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/DispatchQueueTestApi.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

class RunLoopTest : public support::PlatformTest {
  protected:
    RunLoopTest() : PlatformTest(kRealClock) {}
    RunLoop& loop = RunLoop::main();
};

TEST_F(RunLoopTest, ManualAdvanceFiresDueTasksInDueOrderWithTheClockAtTheirTime) {
    auto& clock = loop.useManualClock(1000.0);
    std::vector<std::string> order;
    std::vector<double> at;
    loop.postAfterDetached(2s, [&] {
        order.push_back("b");
        at.push_back(clock.uptime());
    });
    loop.postAfterDetached(1s, [&] {
        order.push_back("a");
        at.push_back(clock.uptime());
        // A task posted by a due task, due within the same advance, still fires in it.
        loop.postAfterDetached(0.5s, [&] {
            order.push_back("a2");
            at.push_back(clock.uptime());
        });
    });
    loop.postAfterDetached(2s, [&] { order.push_back("c"); }); // same due time: posting order
    loop.postAfterDetached(5s, [&] { order.push_back("late"); });

    loop.advance(1.9s);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "a2"}));
    loop.advance(0.1s);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "a2", "b", "c"}));
    EXPECT_EQ(at, (std::vector<double>{1.0, 1.5, 2.0}));
    EXPECT_DOUBLE_EQ(clock.now(), 1002.0);
    EXPECT_EQ(loop.pendingDelayed(), 1u);
}

TEST_F(RunLoopTest, CancelledDelayedTaskNeverRuns) {
    loop.useManualClock();
    bool ran = false;
    auto id = loop.postAfter(1s, [&] { ran = true; }).release();
    loop.cancel(id);
    loop.cancel(id); // harmless twice
    loop.advance(2s);
    EXPECT_FALSE(ran);
}

TEST_F(RunLoopTest, PostFromAnotherThreadArrivesWhilePumping) {
    loop.useManualClock();
    std::atomic<bool> delivered{false};
    std::thread::id ranOn;
    std::thread worker([&] {
        loop.post([&] {
            ranOn = std::this_thread::get_id();
            delivered = true;
        });
    });
    EXPECT_TRUE(support::waitUntil([&] { return delivered.load(); }, "the task posted by the worker"));
    worker.join();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(RunLoopTest, RunUntilGivesUpAfterItsRealLimit) {
    loop.useManualClock();
    EXPECT_FALSE(loop.runUntil([] { return false; }, 0.05s));
}

TEST_F(RunLoopTest, RealClockDelayedTaskFiresInRunUntil) {
    bool fired = false;
    loop.postAfterDetached(0.01s, [&] { fired = true; });
    EXPECT_TRUE(support::waitUntil([&] { return fired; }, "the delayed task"));
}

TEST_F(RunLoopTest, RunReturnsOnQuit) {
    loop.post([&] { loop.postAfterDetached(0.01s, [&] { loop.quit(); }); });
    EXPECT_TRUE(support::runReturns("the delayed quit"));
}

TEST_F(RunLoopTest, RepeatingTimerFiresEachIntervalUntilInvalidated) {
    loop.useManualClock();
    int ticks = 0;
    auto timer = Timer::scheduledTimer(1s, true, [&](Timer& t) {
        if (++ticks == 3) t.invalidate();
    });
    loop.advance(0.9s);
    EXPECT_EQ(ticks, 0);
    loop.advance(10s);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(RunLoopTest, SingleTimerFiresOnceAndStaysAliveWhileScheduled) {
    loop.useManualClock();
    int fired = 0;
    std::weak_ptr<Timer> weak;
    {
        auto timer = Timer::scheduledTimer(2s, false, [&](Timer&) { ++fired; });
        weak = timer;
    }
    EXPECT_FALSE(weak.expired()); // the run loop keeps a scheduled timer
    loop.advance(5s);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(weak.expired());
}

TEST_F(RunLoopTest, InvalidatedTimerNeverFires) {
    loop.useManualClock();
    int fired = 0;
    auto timer = Timer::scheduledTimer(1s, true, [&](Timer&) { ++fired; });
    loop.advance(1s);
    timer->invalidate();
    loop.advance(5s);
    EXPECT_EQ(fired, 1);
}

// A condition another thread makes true, with nothing posted, ends the wait well before its limit.
// The thread waits until the wait has looked once and found it false, so the wait has gone to sleep
// on a false condition; it takes the condition back if the wait has not seen it within a third of
// the limit, so a wait that only looks at its limit ends false.
TEST_F(RunLoopTest, AWaitSeesAConditionAnotherThreadMakesTrueWithoutAPost) {
    std::atomic<bool> looked{false}, ready{false}, seen{false};
    std::jthread other([&] {
        const auto giveUp = std::chrono::steady_clock::now() + support::kWaitLimit / 3;
        while (!looked && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ready = true;
        while (!seen && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!seen) ready = false;
    });
    EXPECT_TRUE(loop.runUntil(
        [&] {
            looked = true;
            if (!ready) return false;
            seen = true;
            return true;
        },
        support::kWaitLimit));
}

TEST_F(RunLoopTest, QueuesHandResultsBackToMain) {
    loop.useManualClock();
    std::atomic<int> background{0};
    std::vector<int> serialOrder;
    std::mutex m;
    auto serial = DispatchQueue::serial("test.serial");
    EXPECT_EQ(serial, DispatchQueue::serial("test.serial"));
    for (int i = 0; i < 20; ++i)
        serial->async([&, i] {
            std::lock_guard lock(m);
            serialOrder.push_back(i);
        });
    bool back = false;
    DispatchQueue::global().async([&] {
        background = 1;
        DispatchQueue::main().async([&] { back = true; });
    });
    EXPECT_TRUE(support::waitUntil([&] { return back; }, "the task back from the pool"));
    EXPECT_TRUE(support::waitUntil(
        [&] {
            std::lock_guard lock(m);
            return serialOrder.size() == 20;
        },
        "the serial queue's twenty tasks"));
    std::vector<int> expected(20);
    for (int i = 0; i < 20; ++i)
        expected[i] = i;
    EXPECT_EQ(serialOrder, expected);
}

TEST_F(RunLoopTest, WaitingForTheBackgroundWaitsForThePoolAndEverySerialQueue) {
    // Tasks that hold until released: one on the pool, one on a serial queue.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> finished{0};
    DispatchQueue::global().async([&, released] {
        released.wait();
        ++finished;
    });
    DispatchQueue::serial("test.exit")->async([&, released] {
        released.wait();
        ++finished;
    });
    EXPECT_FALSE(DispatchQueue::waitForBackgroundWork(Duration(0.01))) << "tasks still run";
    release.set_value();
    EXPECT_TRUE(DispatchQueue::waitForBackgroundWork(support::kWaitLimit));
    EXPECT_EQ(finished, 2);
}

// Every thread of the pool, or of a lane that lends, taken by a task that waits for something
// other than the processor: another task still starts meanwhile. A serial queue keeps its order all
// the same.
TEST_F(RunLoopTest, AWaitingTaskLendsItsPlaceInThePoolOrALaneThatLendsButNotInASerialQueue) {
    struct Case {
        const char* comment;
        DispatchQueue& queue;
        unsigned width;
    };
    const Case cases[] = {
        {"the pool", DispatchQueue::global(), std::max(2u, std::thread::hardware_concurrency())},
        {"a lane that lends", *DispatchQueue::lane("test.lends", 2, true), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.comment);
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::atomic<unsigned> waiting{0};
        for (unsigned i = 0; i < c.width; ++i)
            c.queue.async([&, released] {
                const BackgroundWait wait;
                ++waiting;
                released.wait();
            });
        ASSERT_TRUE(support::waitUntil([&] { return waiting.load() == c.width; }, "every place waiting"));
        std::atomic<bool> unrelated{false};
        c.queue.async([&] { unrelated = true; });
        // A task no thread can take shows at once that the places were not lent.
        EXPECT_TRUE(support::waitUntil(
            [&] { return unrelated.load() || DispatchQueueTestApi::state(c.queue).heldBack; },
            "the unrelated task, or the queue holding it back"));
        EXPECT_TRUE(unrelated) << "held back behind " << c.width << " tasks that wait";
        release.set_value();
        EXPECT_TRUE(DispatchQueue::waitForBackgroundWork(support::kWaitLimit));
        EXPECT_TRUE(unrelated);
    }

    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> serialSecond{false};
    auto serial = DispatchQueue::serial("test.lending");
    serial->async([released] {
        const BackgroundWait wait;
        released.wait();
    });
    serial->async([&] { serialSecond = true; });
    ASSERT_TRUE(support::waitUntil([&] { return DispatchQueueTestApi::state(*serial).running == 1; },
                                   "the serial queue's first task"));
    EXPECT_EQ(DispatchQueueTestApi::state(*serial).queued, 1u)
        << "a serial queue runs its next task only after the one that waits";
    EXPECT_FALSE(serialSecond);
    release.set_value();
    EXPECT_TRUE(DispatchQueue::waitForBackgroundWork(support::kWaitLimit));
    EXPECT_TRUE(serialSecond);
}

// The threads a lane that lends starts in place of tasks that wait end once they are idle: after
// each burst of waits it keeps no more threads than its width, however many it lent.
TEST_F(RunLoopTest, ALaneThatLendsKeepsNoMoreThreadsThanItsWidthOnceIdle) {
    constexpr unsigned kWidth = 2, kWaiting = 4;
    auto lane = DispatchQueue::lane("test.retiring", kWidth, true);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::atomic<unsigned> waiting{0}, behind{0};
        for (unsigned i = 0; i < kWaiting; ++i)
            lane->async([&, released] {
                const BackgroundWait wait;
                ++waiting;
                released.wait();
            });
        for (unsigned i = 0; i < kWidth; ++i)
            lane->async([&] { ++behind; });
        ASSERT_TRUE(support::waitUntil(
            [&] {
                return (waiting == kWaiting && behind == kWidth) ||
                       DispatchQueueTestApi::state(*lane).heldBack;
            },
            "the tasks that wait and those behind them"));
        ASSERT_EQ(behind.load(), kWidth) << "held back";
        EXPECT_GT(DispatchQueueTestApi::state(*lane).threads, kWidth)
            << "threads started in place of those that wait";
        release.set_value();
        ASSERT_TRUE(DispatchQueue::waitForBackgroundWork(support::kWaitLimit));
        EXPECT_EQ(DispatchQueueTestApi::state(*lane).threads, kWidth) << "idle threads beyond the width kept";
    }
}

// A lane runs as many tasks at once as it is wide and no more, also when a thread of it has gone
// idle after earlier work: tasks given together each find a thread.
TEST_F(RunLoopTest, ALaneRunsAsManyTasksAtOnceAsItIsWide) {
    constexpr unsigned kWidth = 3;
    auto lane = DispatchQueue::lane("test.lane", kWidth);
    std::atomic<bool> first{false};
    lane->async([&] { first = true; });
    EXPECT_TRUE(DispatchQueue::waitForBackgroundWork(support::kWaitLimit));
    ASSERT_TRUE(first);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "one thread idle" : "every thread idle");
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::atomic<unsigned> running{0}, most{0};
        for (unsigned i = 0; i < kWidth + 2; ++i)
            lane->async([&, released] {
                const unsigned now = ++running;
                unsigned seen = most.load();
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                released.wait();
                --running;
            });
        // Settled: every task the lane started has begun, and the others wait for a place.
        DispatchQueueTestApi::State state;
        EXPECT_TRUE(support::waitUntil(
            [&] {
                state = DispatchQueueTestApi::state(*lane);
                return state.running == running.load() && (state.queued == 0 || state.heldBack);
            },
            "the lane settled"));
        EXPECT_EQ(running.load(), kWidth);
        EXPECT_EQ(state.queued, 2u);
        release.set_value();
        EXPECT_TRUE(DispatchQueue::waitForBackgroundWork(support::kWaitLimit));
        EXPECT_EQ(most.load(), kWidth);
    }
}

TEST_F(RunLoopTest, OnceRunsOnlyOnceUnderParallelFirstUse) {
    Once once;
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] { once.call([&] { ++calls; }); });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(calls.load(), 1);
}

#ifndef NDEBUG
// The loop's thread is bound once: a drive from another thread stops a debug build instead of
// making that thread the main one.
TEST_F(RunLoopTest, ADriveFromAnotherThreadStopsADebugBuildAndMovesNothing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(std::thread([&] { loop.runUntilIdle(); }).join(),
                 "RunLoop::runUntilIdle: the run loop driven off its thread");
    bool otherIsCurrent = true;
    std::thread([&] { otherIsCurrent = loop.isCurrentThread(); }).join();
    EXPECT_FALSE(otherIsCurrent);
    EXPECT_TRUE(loop.isCurrentThread());
}
#endif
