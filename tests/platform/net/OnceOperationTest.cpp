// The operation every request hands back: it ends once, by finishing or by a cancel.
#include "platform/net/HttpOperation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using platform::OnceOperation;

TEST(OnceOperation, EndsOnceWhicheverComesFirst) {
    struct Case {
        const char* name;
        std::vector<char> steps; // 'f' finish, 'c' cancel
        std::vector<bool> finishResults;
        int actions;
        bool finished, cancelled;
    };
    const Case cases[] = {
        {"finished", {'f'}, {true}, 0, true, false},
        {"cancelled", {'c'}, {}, 1, false, true},
        {"cancel after the finish does nothing", {'f', 'c', 'c'}, {true}, 0, true, false},
        {"a finish after the cancel is refused", {'c', 'f'}, {false}, 1, false, true},
        {"cancelled twice acts once", {'c', 'c', 'f', 'c'}, {false}, 1, false, true},
        {"finished twice", {'f', 'f'}, {true, false}, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int actions = 0;
        auto op = OnceOperation::create([&actions] { ++actions; });
        EXPECT_TRUE(op->isRunning());
        std::vector<bool> finishResults;
        for (char step : c.steps) {
            if (step == 'f')
                finishResults.push_back(op->finish());
            else
                op->cancel();
        }
        EXPECT_EQ(finishResults, c.finishResults);
        EXPECT_EQ(actions, c.actions);
        EXPECT_EQ(op->isFinished(), c.finished);
        EXPECT_EQ(op->isCancelled(), c.cancelled);
        EXPECT_FALSE(op->isRunning());
    }
}

TEST(OnceOperation, ARaceOfCancelsAndAFinishHasOneWinner) {
    for (int round = 0; round < 50; ++round) {
        std::atomic<int> actions{0};
        std::atomic<int> finishes{0};
        auto op = OnceOperation::create([&actions] { ++actions; });
        std::vector<std::thread> threads;
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([&, i] {
                if (i == 0) {
                    if (op->finish()) ++finishes;
                } else {
                    op->cancel();
                }
            });
        for (auto& t : threads)
            t.join();
        EXPECT_EQ(actions + finishes, 1);
        EXPECT_EQ(op->isCancelled(), actions == 1);
        EXPECT_EQ(op->isFinished(), finishes == 1);
    }
}
