#pragma once
// A timer on the main run loop: fires once or repeatedly until invalidated.
#include "platform/foundation/RunLoop.h"

#include <functional>
#include <memory>

namespace platform {

class Timer : public std::enable_shared_from_this<Timer> {
  public:
    using Callback = std::function<void(Timer&)>;

    // Schedules a timer on the main run loop. A repeating timer fires every `interval` after
    // the previous scheduled fire time.
    static std::shared_ptr<Timer> scheduledTimer(Duration interval, bool repeats, Callback fn);

    ~Timer();
    void invalidate();
    bool isValid() const { return m_valid; }
    Duration timeInterval() const { return m_interval; }
    // Fires now (a repeating timer keeps its schedule).
    void fire();
    // Moves the next fire to `delay` from now; a repeating timer then keeps its period. Does
    // nothing to an invalidated timer.
    void setFireDateAfter(Duration delay);
    // Keeps the timer valid but stops it firing until the fire date is set again.
    void setFireDateDistantFuture();

  private:
    Timer(Duration interval, bool repeats, Callback fn);
    void schedule();
    void schedule(Duration delay);

    Duration m_interval;
    bool m_repeats;
    Callback m_fn;
    bool m_valid = true;
    DelayedTask m_task;
};

} // namespace platform
