#pragma once
// A date picker: a date (seconds since 1970) kept between optional lower and upper limits, shown
// as a text in the picker's mode. Setting the date or a limit clamps the date into the limits.
// Changing the date from code sends no event. Made with the clock's current time.
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

// Numbered as the phone platform numbers them.
enum class DatePickerMode { time = 0, date = 1, dateAndTime = 2, countDownTimer = 3 };

class DatePicker : public Control {
  public:
    static std::shared_ptr<DatePicker> create(const Rect& frame = {});
    explicit DatePicker(CreateKey, const Rect& frame = {});

    DatePickerMode datePickerMode() const { return m_mode; }
    void setDatePickerMode(DatePickerMode mode);
    double date() const { return m_date; }
    void setDate(double date, bool animated = false);
    std::optional<double> minimumDate() const { return m_minimum; }
    void setMinimumDate(std::optional<double> date);
    std::optional<double> maximumDate() const { return m_maximum; }
    void setMaximumDate(std::optional<double> date);

    // The date as the picker shows it (UTC), e.g. "2025-12-06 05:46" for date and time.
    std::string displayText() const;
    const std::shared_ptr<Label>& label() const { return m_label; }
    void layoutSubviews() override;

  private:
    void update();

    DatePickerMode m_mode = DatePickerMode::dateAndTime;
    double m_date = 0;
    std::optional<double> m_minimum;
    std::optional<double> m_maximum;
    std::shared_ptr<Label> m_label;
};

} // namespace platform
