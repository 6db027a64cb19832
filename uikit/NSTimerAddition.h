#pragma once
// Pausing and resuming a timer by moving its next fire date; a repeating timer keeps its period.
// Each does nothing to a timer that is no longer valid.
#include "platform/foundation/Timer.h"

namespace vuvar {

class NSTimerAddition {
  public:
    // Stops the timer firing until it is resumed.
    static void pauseTimer(platform::Timer& timer);
    // Fires as soon as the run loop comes round, then once per period.
    static void resumeTimer(platform::Timer& timer);
    // Fires `interval` seconds from now, then once per period.
    static void resumeTimerAfterTimeInterval(platform::Timer& timer, double interval);
};

} // namespace vuvar
