#pragma once
// The get-code button: a 60-second countdown in its title while it is disabled. The count is
// taken from the start time, so ticks lost while the app did not run do not stretch it.
#include "platform/foundation/Timer.h"
#include "platform/ui/Button.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace vuvar {

class TimerButton : public platform::Button {
  public:
    using Action = std::function<void()>;
    static constexpr std::int32_t kCountdownSeconds = 60;

    // A ready button of the frame; the action (may be empty) runs on touch-up inside.
    static std::shared_ptr<TimerButton> initInterfaceWithFrame(const platform::Rect& frame, Action action);
    TimerButton(platform::CreateKey, const platform::Rect& frame);
    ~TimerButton() override;

    // Starts the countdown: disabled, grey, "60s".
    void beginTimerAction();
    // One tick of the countdown.
    void timerStart();
    // Ends the countdown (also when none runs): enabled, accent colour, the "get again" title.
    void stop();

    std::int32_t totalSecond() const { return m_totalSecond; }
    std::int32_t second() const { return m_second; }
    const std::shared_ptr<platform::Timer>& timer() const { return m_timer; }
    // Wall time in seconds since 1970.
    double startDate() const { return m_startDate; }

  private:
    void setBackgroundColorImage(platform::Color color, unsigned state);

    std::int32_t m_totalSecond = 0;
    std::int32_t m_second = 0;
    std::shared_ptr<platform::Timer> m_timer;
    double m_startDate = 0;
};

} // namespace vuvar
