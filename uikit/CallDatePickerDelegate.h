#pragma once
// What a DatePickerView reports on "确定": the picker's date (seconds since 1970; none when the
// picker was never shown) and the DatePickerView's own tag, so one delegate can tell several apart.
#include <optional>

namespace vuvar {

class CallDatePickerDelegate {
  public:
    virtual ~CallDatePickerDelegate() = default;
    virtual void getDate(std::optional<double> date, int tag) = 0;
};

} // namespace vuvar
