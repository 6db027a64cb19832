/*
 * A link schedules itself on the main RunLoop one frame interval at a time, and its DelayedTask
 * marks it as running. A shared counter tracks how many links are running, for anyRunning. A
 * single interval applies to all links.
 */
#include "platform/ui/DisplayLink.h"

#include "platform/foundation/RunLoop.h"

namespace platform {

namespace {
Duration g_frameInterval{1.0 / 60};
int g_running = 0;
} // namespace

bool DisplayLink::anyRunning() {
    return g_running > 0;
}

std::shared_ptr<DisplayLink> DisplayLink::create(Callback callback) {
    return std::make_shared<DisplayLink>(Key{}, std::move(callback));
}

DisplayLink::~DisplayLink() {
    stop();
}

Duration DisplayLink::frameInterval() {
    return g_frameInterval;
}

void DisplayLink::setFrameInterval(Duration interval) {
    // A non-positive interval is ignored. A new one takes effect from the next frame each link
    // schedules.
    if (interval.count() > 0) g_frameInterval = interval;
}

void DisplayLink::start() {
    // The m_task check lets each link add only one count, however often start is called.
    if (m_task) return;
    ++g_running;
    schedule();
}

void DisplayLink::stop() {
    if (!m_task) return;
    m_task.reset();
    --g_running;
}

void DisplayLink::schedule() {
    m_task = RunLoop::main().postAfter(g_frameInterval, [this] {
        // The next frame is posted before the callback runs, so a stop() inside the callback
        // cancels it.
        schedule();
        // The callback may stop the link (or drop the last reference to it).
        auto callback = m_callback;
        callback(RunLoop::main().clock().uptime());
    });
}

} // namespace platform
