#pragma once
// A plain panel for choosing a date and time between two limits: a white 256-point panel at the
// bottom of the view with "取消" (tag 100) and "确定" (tag 200); show() puts the picker on it with
// the limits set at that moment. "确定" reports to callDelegate and both buttons take the view away.
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/View.h"
#include "uikit/CallDatePickerDelegate.h"

#include <memory>
#include <optional>

namespace vuvar {

class DatePickerView : public platform::View {
  public:
    static constexpr int kCancelTag = 100;
    static constexpr int kConfirmTag = 200;
    static constexpr double kPanelHeight = 256;
    static constexpr double kPickerHeight = 216;

    static std::shared_ptr<DatePickerView> create(const platform::Rect& frame = {});
    explicit DatePickerView(platform::CreateKey, const platform::Rect& frame = {});

    std::optional<double> minimumDate() const { return m_minimumDate; }
    void setMinimumDate(std::optional<double> date) { m_minimumDate = date; }
    std::optional<double> maximumDate() const { return m_maximumDate; }
    void setMaximumDate(std::optional<double> date) { m_maximumDate = date; }
    std::shared_ptr<CallDatePickerDelegate> callDelegate() const { return m_callDelegate.lock(); }
    void setCallDelegate(std::weak_ptr<CallDatePickerDelegate> d) { m_callDelegate = std::move(d); }

    // Adds the date-and-time picker with the current limits.
    void show();
    // The buttons' action, by the pressed button's tag.
    void touchAction(platform::Control& sender);

    const std::shared_ptr<platform::View>& panel() const { return m_panel; }
    // Null until show().
    const std::shared_ptr<platform::DatePicker>& datePicker() const { return m_datePicker; }

  private:
    std::optional<double> m_minimumDate;
    std::optional<double> m_maximumDate;
    std::weak_ptr<CallDatePickerDelegate> m_callDelegate;
    std::shared_ptr<platform::View> m_panel;
    std::shared_ptr<platform::DatePicker> m_datePicker;
};

} // namespace vuvar
