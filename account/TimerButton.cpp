/*
 * Builds and runs the get-code button. A factory styles the button and wires its tap action.
 * beginTimerAction disables it and starts a repeating one-second timer. Each tick, timerStart,
 * works out the remaining seconds from the stored start time and updates the title. stop ends the
 * countdown and restores the enabled look. The destructor invalidates the timer, so no tick
 * outlives the button.
 */
#include "account/TimerButton.h"

#include "platform/foundation/Lifetime.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Device.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIImageCommon.h"

#include <algorithm>
#include <string>

namespace vuvar {

namespace {
platform::Color pressedColor() {
    return UIColorCommon::colorWithHexValue("#E05D0D");
}

std::string countdownTitle(std::int32_t seconds) {
    return std::to_string(seconds) + "s";
}
} // namespace

std::shared_ptr<TimerButton> TimerButton::initInterfaceWithFrame(const platform::Rect& frame, Action action) {
    auto button = platform::make<TimerButton>(frame);
    button->titleLabel()->setFont(platform::Font::system(13));
    button->setTitle(platform::Bundle::main().localizedString("user_tips_getCode"));
    button->setTitleColor(platform::Color::white(), platform::ControlStateNormal);
    button->setTitleColor(platform::Color::white(), platform::ControlStateHighlighted);
    button->setBackgroundColorImage(UIColorCommon::colorForDefaultColor(), platform::ControlStateNormal);
    button->setBackgroundColorImage(pressedColor(), platform::ControlStateHighlighted);
    button->layer().setCornerRadius(3);
    button->setClipsToBounds(true);
    button->layer().setBorderWidth(0.1);
    button->layer().setBorderColor(platform::Color::clear());
    // An empty action adds no target, so taps then only change the look.
    if (action) button->addTarget(std::move(action), platform::ControlEventTouchUpInside);
    return button;
}

TimerButton::TimerButton(platform::CreateKey key, const platform::Rect& frame)
    : Button(key, platform::ButtonType::custom, frame) {}

TimerButton::~TimerButton() {
    // A timer still scheduled at destruction is stopped here, together with the weak call inside
    // it.
    if (m_timer) m_timer->invalidate();
}

void TimerButton::setBackgroundColorImage(platform::Color color, unsigned state) {
    const platform::Rect b = bounds();
    // Each state's background is an image of the bounds at the time of the call, so the factory
    // depends on the frame given at creation.
    setBackgroundImage(UIImageCommon::imageWithColor(color, {0, 0, b.width, b.height}), state);
}

void TimerButton::beginTimerAction() {
    m_totalSecond = kCountdownSeconds;
    m_second = kCountdownSeconds;
    setEnabled(false);
    setTitle(countdownTitle(m_second));
    setBackgroundColorImage(UIColorCommon::colorForButtonDuplicateColor(), platform::ControlStateNormal);
    // A restarted countdown first ends the old timer, so two timers never tick the same button.
    if (m_timer) m_timer->invalidate();
    // The timer refers to the button weakly: a button that goes away ends its countdown.
    m_timer = platform::Timer::scheduledTimer(
        platform::Duration(1.0), true,
        platform::ignoreArgs(platform::weakCall(this, &TimerButton::timerStart)));
    // Each tick counts from this moment, and the first tick comes a second later.
    m_startDate = platform::RunLoop::main().clock().now();
}

void TimerButton::timerStart() {
    const double elapsed = platform::RunLoop::main().clock().now() - m_startDate;
    // A wall clock moved far away must not overflow the count; far past the length still ends it.
    const double rounded = std::clamp(elapsed + 0.5, -1e6, 1e6);
    // Adding 0.5 before truncation rounds to the nearest second. An elapsed 1.0 gives 1.5 and then
    // 1, so the title is "59s". An elapsed 59.7 gives 60.2 and then 60, so the title is "0s". An
    // elapsed 60.6 gives 61, so m_second is −1 and the countdown stops.
    m_second = m_totalSecond - static_cast<std::int32_t>(rounded);
    if (m_second < 0) {
        stop();
        return;
    }
    setTitle(countdownTitle(m_second));
}

void TimerButton::stop() {
    // Only a running timer resets the count. Calling stop with no countdown still restores the
    // enabled title and colour.
    if (m_timer && m_timer->isValid()) {
        m_timer->invalidate();
        m_second = m_totalSecond;
    }
    setEnabled(true);
    setTitle(platform::Bundle::main().localizedString("user_tips_regetCode"));
    setBackgroundColorImage(UIColorCommon::colorForDefaultColor(), platform::ControlStateNormal);
}

} // namespace vuvar
