#pragma once
// What a TimePickerView reports on "完成": the sheet and the chosen date (seconds since 1970).
// Optional: the default listens to nothing.
namespace vuvar {

class TimePickerView;

class TimePickerViewDelegate {
  public:
    virtual ~TimePickerViewDelegate() = default;
    virtual void onTimePick(TimePickerView& /*picker*/, double /*date*/) {}
};

} // namespace vuvar
