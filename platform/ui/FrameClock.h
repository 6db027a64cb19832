#pragma once
// A callback once per frame of the app's fixed cadence on the main RunLoop's clock, for motion that
// the app's own state follows frame by frame (a scroll view decelerating). The frames fall every
// frameInterval (60 a second unless set) of the clock's uptime, counted from the clock's start; a
// running clock's ticks come at those frames, however late the loop came round for the one before,
// and a frame the loop comes too late for is left out. (It stands for the phone's display link; the
// host shows its pictures on the same frames.)
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

class FrameClock : public std::enable_shared_from_this<FrameClock> {
  public:
    // The callback hears the time of the frame being shown (RunLoop clock uptime): the last one at
    // or before the moment it runs.
    using Callback = std::function<void(double time)>;
    static std::shared_ptr<FrameClock> create(Callback callback);
    ~FrameClock();

    // Whether any clock is delivering frames (something on screen is still moving).
    static bool anyRunning();
    static Duration frameInterval();
    static void setFrameInterval(Duration interval);
    // The display's last frame at or before `time`, and its first frame after it (RunLoop clock
    // uptime). A time within a microsecond of a frame is taken as on it.
    static double frameAt(double time);
    static double frameAfter(double time);

    // Starts delivering frames (the first one at the next frame); harmless when running.
    void start();
    void stop();
    bool isRunning() const { return static_cast<bool>(m_task); }

  private:
    struct Key {};

  public:
    FrameClock(Key, Callback callback) : m_callback(std::move(callback)) {}

  private:
    void schedule();
    Callback m_callback;
    DelayedTask m_task; // owned: the frame task may capture this
};

} // namespace platform
