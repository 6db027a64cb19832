// The handle of a delayed task: the task runs while somebody holds it, and never once nobody does.
#include "platform/foundation/RunLoop.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace platform;

namespace {

class DelayedTaskTest : public support::PlatformTest {
  protected:
    RunLoop& loop = RunLoop::main();
};

TEST_F(DelayedTaskTest, WhatBecomesOfTheHandleDecidesWhetherTheTaskRuns) {
    struct Case {
        const char* what;
        void (*treat)(DelayedTask& handle, std::optional<DelayedTask>& elsewhere);
        bool runs;
    };
    const Case cases[] = {
        // Kept to the end: the task runs.
        {"kept", [](DelayedTask&, std::optional<DelayedTask>&) {}, true},
        // Dropped before it is due: nothing runs.
        {"dropped", [](DelayedTask& h, std::optional<DelayedTask>&) { DelayedTask gone = std::move(h); },
         false},
        {"reset", [](DelayedTask& h, std::optional<DelayedTask>&) { h.reset(); }, false},
        // Overwritten: the old task goes, the new owner's (empty) task stays.
        {"overwritten", [](DelayedTask& h, std::optional<DelayedTask>&) { h = DelayedTask(); }, false},
        // Moved to another owner who keeps it: it still runs, and the emptied handle cancels nothing.
        {"moved and kept",
         [](DelayedTask& h, std::optional<DelayedTask>& elsewhere) {
             elsewhere.emplace(std::move(h));
             h.reset();
         },
         true},
        // Released: it runs with no owner at all.
        {"released", [](DelayedTask& h, std::optional<DelayedTask>&) { (void)h.release(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int ran = 0;
        std::optional<DelayedTask> elsewhere;
        DelayedTask handle = loop.postAfter(1s, [&] { ++ran; });
        EXPECT_TRUE(handle);
        c.treat(handle, elsewhere);
        loop.advance(2s);
        EXPECT_EQ(ran, c.runs ? 1 : 0);
        EXPECT_EQ(loop.pendingDelayed(), 0u);
    }
}

TEST_F(DelayedTaskTest, ADroppedHandleLeavesTheOtherTasksAlone) {
    std::vector<std::string> order;
    DelayedTask a = loop.postAfter(1s, [&] { order.push_back("a"); });
    DelayedTask b = loop.postAfter(2s, [&] { order.push_back("b"); });
    DelayedTask c = loop.postAfter(3s, [&] { order.push_back("c"); });
    b.reset();
    loop.advance(5s);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "c"}));
}

// An owner that holds the handle of a task capturing `this`: the shape the screens use.
struct Owner {
    explicit Owner(int& ran) : ran(ran) {}
    void schedule(Duration delay) {
        task = RunLoop::main().postAfter(delay, [this] { fire(); });
    }
    void fire() {
        ++ran;
        if (onFire) onFire(*this);
    }
    int& ran;
    std::function<void(Owner&)> onFire;
    DelayedTask task;
};

TEST_F(DelayedTaskTest, AnOwnerGoneBeforeTheDelayRunsNothing) {
    int ran = 0;
    auto owner = std::make_unique<Owner>(ran);
    owner->schedule(1s);
    owner.reset();
    loop.advance(2s); // under the sanitizer a task that outlived its owner would be a use after free
    EXPECT_EQ(ran, 0);
}

TEST_F(DelayedTaskTest, ATaskMayDropItsOwnHandleOrItsOwner) {
    struct Case {
        const char* what;
        bool destroysOwner;
    };
    for (const Case c : {Case{"resets its own handle", false}, Case{"destroys its owner", true}}) {
        SCOPED_TRACE(c.what);
        int ran = 0;
        auto owner = std::make_unique<Owner>(ran);
        owner->onFire = [&](Owner& self) {
            if (c.destroysOwner)
                owner.reset(); // the handle dies inside its own task
            else
                self.task.reset();
        };
        owner->schedule(1s);
        loop.advance(2s);
        EXPECT_EQ(ran, 1);
        EXPECT_EQ(owner == nullptr, c.destroysOwner);
    }
}

TEST_F(DelayedTaskTest, ATaskRescheduledFromInsideItselfKeepsRunning) {
    int ran = 0;
    Owner owner(ran);
    owner.onFire = [](Owner& self) {
        if (self.ran < 3) self.schedule(1s); // replaces the running task's own handle
    };
    owner.schedule(1s);
    loop.advance(10s);
    EXPECT_EQ(ran, 3);
}

TEST_F(DelayedTaskTest, AHandleMadeOnAnotherThreadCancelsFromThisOne) {
    bool ran = false;
    auto made = std::async(std::launch::async, [&] { return loop.postAfter(1s, [&] { ran = true; }); });
    DelayedTask handle = made.get();
    EXPECT_EQ(loop.pendingDelayed(), 1u);
    handle.reset();
    EXPECT_EQ(loop.pendingDelayed(), 0u);
    loop.advance(2s);
    EXPECT_FALSE(ran);

    // And one dropped on the thread that made it, never touching this one.
    std::atomic<bool> ranToo{false};
    std::async(std::launch::async, [&] {
        DelayedTask gone = loop.postAfter(1s, [&] { ranToo = true; });
    }).get();
    loop.advance(2s);
    EXPECT_FALSE(ranToo.load());
}

TEST_F(DelayedTaskTest, DroppingTheHandleWhileItsTaskRunsOnTheDrivingThreadIsSafe) {
    // This thread drives the loop; another thread drops the handle while the task is in the middle
    // of running here.
    std::promise<void> started;
    std::promise<void> dropped;
    std::atomic<bool> finished{false};
    auto droppedDone = dropped.get_future();
    DelayedTask handle = loop.postAfter(1s, [&] {
        started.set_value();
        droppedDone.wait();
        finished = true;
    });
    std::thread dropper([&] {
        started.get_future().wait();
        handle.reset();
        dropped.set_value();
    });
    loop.advance(2s);
    dropper.join();
    EXPECT_TRUE(finished.load());
    EXPECT_EQ(loop.pendingDelayed(), 0u);
}

TEST_F(DelayedTaskTest, TheDetachedFormRunsWithNoOwner) {
    bool ran = false;
    loop.postAfterDetached(1s, [&] { ran = true; });
    loop.advance(2s);
    EXPECT_TRUE(ran);
}

} // namespace
