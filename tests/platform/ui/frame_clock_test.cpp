// A frame clock on the manual clock: its ticks come at the frames, every 1/60 s of the
// clock counted from the clock's start, and stay there however late the loop comes round for one;
// a frame the loop comes too late for is left out, and the tick tells the frame being shown.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/FrameClock.h"
#include "tests/support/PlatformTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace platform;

namespace {

class FrameClockTest : public support::PlatformTest {};

TEST_F(FrameClockTest, TicksStayOnTheDisplaysFramesWhenTheLoopComesRoundLate) {
    constexpr double kFrame = 1.0 / 60;
    struct Case {
        const char* what;
        double late;   // how long after its frame the loop comes round for each tick
        int told;      // the frame the tick tells, counted from the one it fell due at
        int nextAfter; // frames from one tick's frame to the next tick's
    };
    const std::vector<Case> cases = {
        {"on time", 0, 0, 1},
        {"a millisecond late", 0.001, 0, 1},
        {"most of a frame late", 0.015, 0, 1},
        {"more than a frame late", 0.021, 1, 2},
    };
    auto& loop = RunLoop::main();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Started between two frames.
        clock->setUptime(std::ceil(clock->uptime()) + 0.0042);
        std::vector<double> ticks; // the times the clock told
        auto frames = FrameClock::create([&](double time) { ticks.push_back(time); });
        frames->start();
        long next = std::lround(std::ceil(clock->uptime() / kFrame)); // the display's next frame
        for (std::size_t i = 0; i < 30; ++i) {
            const double frame = double(next) * kFrame;
            clock->setUptime(frame - 0.0002);
            loop.runUntilIdle();
            ASSERT_EQ(ticks.size(), i) << "a tick before its frame";
            // The host's wait ended late, or a task before the tick ran long.
            clock->setUptime(frame + c.late);
            loop.runUntilIdle();
            ASSERT_EQ(ticks.size(), i + 1) << "no tick at frame " << frame;
            EXPECT_NEAR(ticks.back(), frame + c.told * kFrame, 1e-9);
            next += c.nextAfter;
        }
    }
}

} // namespace
