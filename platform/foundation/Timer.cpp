#include "platform/foundation/Timer.h"

namespace platform {

std::shared_ptr<Timer> Timer::scheduledTimer(Duration interval, bool repeats, Callback fn) {
    std::shared_ptr<Timer> timer(new Timer(interval, repeats, std::move(fn)));
    timer->schedule();
    return timer;
}

Timer::Timer(Duration interval, bool repeats, Callback fn)
    : m_interval(interval.count() > 0 ? interval : Duration(0.0001)), m_repeats(repeats),
      m_fn(std::move(fn)) {}

Timer::~Timer() = default;

void Timer::schedule() {
    schedule(m_interval);
}

void Timer::schedule(Duration delay) {
    // As on the phone, the run loop keeps a scheduled timer alive until it is invalidated
    // (or, for a single timer, has fired).
    m_task = RunLoop::main().postAfter(delay, [self = shared_from_this()] {
        if (!self->m_valid) return;
        self->m_task.reset();
        if (self->m_repeats)
            self->schedule();
        else
            self->m_valid = false;
        auto fn = self->m_fn; // the callback may invalidate or drop the timer
        if (fn) fn(*self);
    });
}

void Timer::invalidate() {
    m_valid = false;
    m_fn = nullptr;
    // Last: the cancelled task may hold the last reference to this timer.
    m_task.reset();
}

void Timer::setFireDateAfter(Duration delay) {
    if (!m_valid) return;
    schedule(delay);
}

void Timer::setFireDateDistantFuture() {
    if (!m_valid) return;
    m_task.reset();
}

void Timer::fire() {
    if (!m_valid) return;
    auto keep = shared_from_this();
    auto fn = m_fn;
    if (!m_repeats) invalidate();
    if (fn) fn(*this);
}

} // namespace platform
