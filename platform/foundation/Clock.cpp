/*
 * Gives the real clock its wall reading from the system clock and its uptime from the steady
 * clock.
 */
#include "platform/foundation/Clock.h"

namespace platform {

// Uptime counts from here, so it starts near zero.
RealClock::RealClock() : m_start(std::chrono::steady_clock::now()) {}

double RealClock::now() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double RealClock::uptime() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
}

} // namespace platform
