#pragma once
// The texts the visitor screens share: a server date in milliseconds written as a calendar date,
// and the integer value of a number the server may leave out.
#include <cstdint>
#include <optional>
#include <string>

namespace vuvar::visitor {

// "yyyy-MM-dd" (or the DateHelper pattern of `timeType`) in the device's time zone of the moment
// `milliseconds` / 1000 seconds after 1970; an absent date reads as 0.
std::string dateFromMilliseconds(std::optional<double> milliseconds, int timeType = 0);
// The integer value of a number, 0 when it is absent (or not finite).
std::int64_t integerValue(std::optional<double> number);

} // namespace vuvar::visitor
