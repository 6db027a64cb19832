/*
 * Each call checks isValid first and then only moves the timer's next fire date.
 */
#include "uikit/NSTimerAddition.h"

#include <algorithm>

namespace vuvar {

void NSTimerAddition::pauseTimer(platform::Timer& timer) {
    if (!timer.isValid()) return;
    timer.setFireDateDistantFuture();
}

void NSTimerAddition::resumeTimer(platform::Timer& timer) {
    if (!timer.isValid()) return;
    timer.setFireDateAfter(platform::Duration(0));
}

void NSTimerAddition::resumeTimerAfterTimeInterval(platform::Timer& timer, double interval) {
    if (!timer.isValid()) return;
    // A negative interval is clamped to 0, so the timer fires at once.
    timer.setFireDateAfter(platform::Duration(std::max(0.0, interval)));
}

} // namespace vuvar
