#pragma once
// A callback once per display frame on the main RunLoop's clock, for motion that the app's own
// state follows frame by frame (a scroll view decelerating). The frames come every
// frameInterval (the display's rate, 60 a second unless set) while the link runs.
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

class DisplayLink : public std::enable_shared_from_this<DisplayLink> {
  public:
    // The callback hears the frame's time (RunLoop clock uptime).
    using Callback = std::function<void(double time)>;
    static std::shared_ptr<DisplayLink> create(Callback callback);
    ~DisplayLink();

    // Whether any link is delivering frames (something on screen is still moving).
    static bool anyRunning();
    static Duration frameInterval();
    static void setFrameInterval(Duration interval);

    // Starts delivering frames (the first one a frame interval from now); harmless when running.
    void start();
    void stop();
    bool isRunning() const { return static_cast<bool>(m_task); }

  private:
    struct Key {};

  public:
    DisplayLink(Key, Callback callback) : m_callback(std::move(callback)) {}

  private:
    void schedule();
    Callback m_callback;
    DelayedTask m_task; // owned: the frame task may capture this
};

} // namespace platform
