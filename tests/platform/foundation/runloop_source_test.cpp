// The main loop with an outside event source installed (what the web engine's messages are to
// it): the source's events and the loop's tasks each end the other's wait.
#include "platform/foundation/RunLoop.h"
#include "tests/support/FakeSource.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

using support::FakeSource;

class RunLoopSourceTest : public support::PlatformTest {
  protected:
    RunLoopSourceTest() : PlatformTest(kRealClock) {}
    void SetUp() override {
        PlatformTest::SetUp();
        loop.setSource(source);
    }
    void TearDown() override {
        if (later.joinable()) later.join();
        loop.setSource(nullptr);
        PlatformTest::TearDown();
    }
    // Runs fn on another thread once the loop has begun to wait.
    void fromAnotherThread(std::function<void()> fn) {
        later = std::thread([fn = std::move(fn), source = source] {
            source->untilWaiting(support::kWaitLimit);
            fn();
        });
    }

    RunLoop& loop = RunLoop::main();
    std::shared_ptr<FakeSource> source = std::make_shared<FakeSource>();
    std::thread later;
};

TEST_F(RunLoopSourceTest, AnEventOfTheSourceEndsTheWaitWithoutATask) {
    loop.useManualClock();
    bool seen = false;
    fromAnotherThread([&] { source->fire([&] { seen = true; }); });
    EXPECT_TRUE(loop.runUntil([&] { return seen; }, support::kWaitLimit));
}

TEST_F(RunLoopSourceTest, ATaskPostedFromAnotherThreadWakesTheSource) {
    loop.useManualClock();
    bool ran = false;
    fromAnotherThread([&] { loop.post([&] { ran = true; }); });
    EXPECT_TRUE(loop.runUntil([&] { return ran; }, support::kWaitLimit));
    EXPECT_GE(source->wakes, 1);
}

TEST_F(RunLoopSourceTest, OnTheRealClockTheWaitEndsWhenTheNextTaskIsDue) {
    bool fired = false;
    loop.postAfterDetached(0.05s, [&] { fired = true; });
    EXPECT_TRUE(loop.runUntil([&] { return fired; }, support::kWaitLimit));
    ASSERT_FALSE(source->timeouts.empty());
    EXPECT_LE(source->timeouts.front(), 0.05);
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

TEST_F(RunLoopSourceTest, RunReturnsWhenAnEventQuits) {
    fromAnotherThread([&] { source->fire([&] { loop.quit(); }); });
    EXPECT_TRUE(support::runReturns("the quit from the source's event"));
}

TEST_F(RunLoopSourceTest, BusyComesFromTheSourceWhichOutlivesAReset) {
    EXPECT_FALSE(loop.isSourceBusy());
    source->busy = true;
    EXPECT_TRUE(loop.isSourceBusy());
    loop.reset();
    EXPECT_TRUE(loop.isSourceBusy());
    loop.setSource(nullptr);
    EXPECT_FALSE(loop.isSourceBusy());
}

} // namespace
