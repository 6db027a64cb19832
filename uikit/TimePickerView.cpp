/*
 * Puts a date picker in the sheet's contain view and, when the sheet reports a choice, hands the
 * picker's current date to the delegate.
 */
#include "uikit/TimePickerView.h"

namespace vuvar {

std::shared_ptr<TimePickerView> TimePickerView::initWithTimeMode(platform::DatePickerMode mode) {
    return platform::make<TimePickerView>(mode);
}

TimePickerView::TimePickerView(platform::CreateKey key, platform::DatePickerMode mode)
    : PickerSheetView(key) {
    m_pickView = platform::DatePicker::create(pickerFrame());
    m_pickView->setBackgroundColor(platform::Color::white());
    m_pickView->setDatePickerMode(mode);
    containView()->addSubview(m_pickView);
}

void TimePickerView::reportChoice() {
    // If the delegate is gone, nothing is reported.
    if (auto delegate = m_delegate.lock()) delegate->onTimePick(*this, m_pickView->date());
}

} // namespace vuvar
