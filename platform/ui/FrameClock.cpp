#include "platform/ui/FrameClock.h"

#include "platform/foundation/RunLoop.h"

#include <cmath>

namespace platform {

namespace {
Duration g_frameInterval{1.0 / 60};
int g_running = 0;
// A time this close before a frame is on it: a task due at a frame may find the clock a rounding
// error short of it.
constexpr double kOnTheFrame = 1e-6;

double frameNumber(double time) {
    return std::floor((time + kOnTheFrame) / g_frameInterval.count());
}
} // namespace

bool FrameClock::anyRunning() {
    return g_running > 0;
}

std::shared_ptr<FrameClock> FrameClock::create(Callback callback) {
    return std::make_shared<FrameClock>(Key{}, std::move(callback));
}

FrameClock::~FrameClock() {
    stop();
}

Duration FrameClock::frameInterval() {
    return g_frameInterval;
}

void FrameClock::setFrameInterval(Duration interval) {
    if (interval.count() > 0) g_frameInterval = interval;
}

double FrameClock::frameAt(double time) {
    return frameNumber(time) * g_frameInterval.count();
}

double FrameClock::frameAfter(double time) {
    return (frameNumber(time) + 1) * g_frameInterval.count();
}

void FrameClock::start() {
    if (m_task) return;
    ++g_running;
    schedule();
}

void FrameClock::stop() {
    if (!m_task) return;
    m_task.reset();
    --g_running;
}

// Each tick asks for the next frame from the moment it runs: one that ran late takes
// the next frame all the same, and its lateness does not carry into the ticks after it. It falls
// due a hair before the frame, so that a clock that stands exactly on the frame finds it due.
void FrameClock::schedule() {
    auto& loop = RunLoop::main();
    const double now = loop.clock().uptime();
    m_task = loop.postAfter(Duration(frameAfter(now) - now - kOnTheFrame / 2), [this] {
        const double shown = frameAt(RunLoop::main().clock().uptime());
        schedule();
        // The callback may stop the clock (or drop the last reference to it).
        auto callback = m_callback;
        callback(shown);
    });
}

} // namespace platform
