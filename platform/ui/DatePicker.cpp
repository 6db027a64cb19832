/*
 * Holds a date in seconds with optional limits. Every setter goes through update, which clamps the
 * date and rewrites the label's text. The text is a UTC date, a time, or both, formatted with
 * strftime, or an hours:minutes count for the countdown mode.
 */
#include "platform/ui/DatePicker.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace platform {

std::shared_ptr<DatePicker> DatePicker::create(const Rect& frame) {
    return platform::make<DatePicker>(frame);
}

DatePicker::DatePicker(CreateKey key, const Rect& frame) : Control(key, frame) {
    m_label = Label::create();
    m_label->setTextAlignment(TextAlignment::center);
    m_label->setUserInteractionEnabled(false);
    addSubview(m_label);
    // Starts at the clock's current time, which is then clamped and shown like any other date.
    m_date = RunLoop::main().clock().now();
    update();
}

void DatePicker::setDatePickerMode(DatePickerMode mode) {
    m_mode = mode;
    update();
}

void DatePicker::setDate(double date, bool /*animated*/) {
    m_date = date;
    update();
}

void DatePicker::setMinimumDate(std::optional<double> date) {
    m_minimum = date;
    update();
}

void DatePicker::setMaximumDate(std::optional<double> date) {
    m_maximum = date;
    update();
}

void DatePicker::update() {
    // The minimum is applied first and the maximum last, so when min > max the date ends at the
    // maximum. For example, min 100, max 50 and date 70 give 100, then 50.
    if (m_minimum) m_date = std::max(m_date, *m_minimum);
    if (m_maximum) m_date = std::min(m_date, *m_maximum);
    m_label->setText(displayText());
}

std::string DatePicker::displayText() const {
    if (m_mode == DatePickerMode::countDownTimer) {
        // Here the date is read as a duration. For example, 5400 s is 90 minutes, shown as "1:30".
        // Hours wrap at 24.
        const auto minutes = static_cast<long long>(std::floor(m_date / 60));
        char text[32];
        std::snprintf(text, sizeof text, "%lld:%02lld", (minutes / 60) % 24, minutes % 60);
        return text;
    }
    const std::time_t t = static_cast<std::time_t>(std::floor(m_date));
    std::tm tm{};
    // gmtime_r gives UTC fields, so the text does not depend on the local time zone.
    gmtime_r(&t, &tm);
    const char* format = m_mode == DatePickerMode::time   ? "%H:%M"
                         : m_mode == DatePickerMode::date ? "%Y-%m-%d"
                                                          : "%Y-%m-%d %H:%M";
    char text[32];
    std::strftime(text, sizeof text, format, &tm);
    return text;
}

void DatePicker::layoutSubviews() {
    // The label fills the picker and ignores touches, so touches reach the Control.
    m_label->setFrame(bounds());
}

} // namespace platform
