#pragma once
// Time comes from here and nowhere else: the real clock in the window host, the manual clock in
// tests and tours.
#include <chrono>
#include <memory>

namespace platform {

using Duration = std::chrono::duration<double>; // seconds
using namespace std::chrono_literals;

class Clock {
  public:
    virtual ~Clock() = default;
    // Wall time: seconds since 1970 (what the phone shows; may be changed by the user).
    virtual double now() const = 0;
    // Monotonic time since the clock started, in seconds; timers run on it.
    virtual double uptime() const = 0;
    virtual bool isManual() const { return false; }
};

class RealClock final : public Clock {
  public:
    RealClock();
    double now() const override;
    double uptime() const override;

  private:
    std::chrono::steady_clock::time_point m_start;
};

// A clock that moves only when told. RunLoop::advance moves it and fires what falls due.
class ManualClock final : public Clock {
  public:
    // Starts at the given wall time (seconds since 1970).
    explicit ManualClock(double wallStart = 1'765'000'000.0) : m_wall(wallStart) {}
    double now() const override { return m_wall + m_uptime; }
    double uptime() const override { return m_uptime; }
    bool isManual() const override { return true; }

    // Moves the clock without running anything; RunLoop::advance is what tests normally use.
    void setUptime(double t) { m_uptime = t; }
    // Changes the wall clock alone, as a user changing the phone's time would.
    void shiftWall(double seconds) { m_wall += seconds; }

  private:
    double m_wall;
    double m_uptime = 0.0;
};

} // namespace platform
