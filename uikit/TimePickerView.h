#pragma once
// A sheet around the platform's date picker in a chosen mode; "完成" reports the picker's date.
#include "platform/ui/DatePicker.h"
#include "uikit/PickerSheetView.h"
#include "uikit/TimePickerViewDelegate.h"

#include <memory>

namespace vuvar {

class TimePickerView : public PickerSheetView {
  public:
    static std::shared_ptr<TimePickerView> initWithTimeMode(platform::DatePickerMode mode);
    TimePickerView(platform::CreateKey, platform::DatePickerMode mode);

    std::shared_ptr<TimePickerViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<TimePickerViewDelegate> d) { m_delegate = std::move(d); }
    const std::shared_ptr<platform::DatePicker>& pickView() const { return m_pickView; }

  protected:
    void reportChoice() override;

  private:
    std::weak_ptr<TimePickerViewDelegate> m_delegate;
    std::shared_ptr<platform::DatePicker> m_pickView;
};

} // namespace vuvar
