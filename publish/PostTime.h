#pragma once
// The times the published posts show. The server gives them in milliseconds since 1970 (a number,
// or its decimal text); a post shows them as a date in the device's time zone ("yyyy-MM-dd",
// "MM-dd", "yyyy-MM-dd HH:mm", "MM-dd HH:mm") or as the time since then ("3分钟前").
//
// The time zone and "now" are given to a PostTime, so every text can be checked in any zone at any
// moment; device() is the one the screens use: the device's zone (ICU's default) and the main run
// loop's clock, unless a test sets others. Main thread only.
#include "platform/foundation/Json.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vuvar {

class PostTime {
  public:
    static constexpr const char* kDay = "yyyy-MM-dd";
    static constexpr const char* kMonthDay = "MM-dd";
    static constexpr const char* kDayMinute = "yyyy-MM-dd HH:mm";
    static constexpr const char* kMonthDayMinute = "MM-dd HH:mm";

    using Now = std::function<double()>; // seconds since 1970

    // An empty zone is the device's; an empty now is the main run loop's clock.
    explicit PostTime(std::string timeZone = {}, Now now = {});

    // The screens' times.
    static PostTime& device();

    const std::string& timeZone() const { return m_timeZone; }
    void setTimeZone(std::string timeZone) { m_timeZone = std::move(timeZone); }
    void setNow(Now now) { m_now = std::move(now); }
    double now() const;

    // The server time in milliseconds, written with the pattern in the zone; the empty text for a
    // value that is neither a number nor a number's text.
    std::string date(const platform::Json& milliseconds, std::string_view pattern) const;
    std::string date(double milliseconds, std::string_view pattern) const;
    // "59秒前" ... "1年前" for the server time's decimal text (more than 11 characters:
    // milliseconds, else seconds), counted to now; the empty text for none.
    std::string relative(const platform::Json& milliseconds) const;

    // The server time in milliseconds of a number or a number's text.
    static std::optional<double> milliseconds(const platform::Json& value);

  private:
    std::string m_timeZone;
    Now m_now;
};

} // namespace vuvar
