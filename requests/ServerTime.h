#pragma once
// Times the server sends as milliseconds since 1970, written for the rows in the device's time zone.
#include <string>

namespace vuvar {

class ServerTime {
  public:
    // DateHelper's format codes the rows use.
    static constexpr int kDateAndMinute = 5;     // "yyyy-MM-dd HH:mm"
    static constexpr int kMonthDayAndMinute = 4; // "MM-dd HH:mm"

    // The instant `milliseconds` after the epoch in the code's pattern (the epoch for an absent time).
    static std::string text(double milliseconds, int timeType);
};

} // namespace vuvar
