#pragma once
// Date texts from server times, relative times ("3分钟前") and Chinese month names.
//
// The one way to write a server time for a row: the server sends its times as milliseconds since
// 1970, and dateFromServerTime() / relativeFromServerTime() write them, in a time zone and
// counted to a "now" that tests may give (the device's zone, ICU's default, and the main run
// loop's clock otherwise). The older timestamp texts (dateByTimestamp, timestampBySecond) are
// seconds or milliseconds by their length (more than 11 characters: milliseconds) and keep that
// rule for the texts that really come either way.
#include "platform/foundation/Json.h"

#include <optional>
#include <string>
#include <string_view>

namespace vuvar {

class DateHelper {
  public:
    // The patterns the rows write server times with.
    static constexpr const char* kDay = "yyyy-MM-dd";
    static constexpr const char* kMonthDay = "MM-dd";
    static constexpr const char* kDayMinute = "yyyy-MM-dd HH:mm";
    static constexpr const char* kMonthDayMinute = "MM-dd HH:mm";
    static constexpr const char* kDaySecond = "yyyy-MM-dd HH:mm:ss";

    // One shared instance; it carries nothing, the operations below are all class operations.
    static DateHelper& instanceSingleton();

    // A server time as the replies carry it: milliseconds since 1970 as a number or as a number's
    // text; none for anything else (null, an object, a text that is no number, infinity).
    static std::optional<double> serverMilliseconds(const platform::Json& value);
    // The server time written with the date pattern in the time zone (an IANA name; empty: the
    // device's); the empty text for no time.
    static std::string dateFromServerTime(std::optional<double> milliseconds, std::string_view pattern,
                                          const std::string& timeZone = {});
    // The time since the server time, as the relative-time table writes it, counted to `now`
    // (seconds since 1970; none: the main run loop's clock); the empty text for no time.
    static std::string relativeFromServerTime(std::optional<double> milliseconds,
                                              std::optional<double> now = std::nullopt);

    // The date pattern of a format code 0-9 ("yyyy-MM-dd", "HH:mm", ...); none for other codes.
    static std::optional<std::string> changeTimeType(int timeType);
    // The timestamp written with the code's pattern; the empty text for an unknown code.
    static std::string dateByTimestamp(std::string_view timestamp, int timeType);
    // Seconds since 1970 written with the code's pattern; the empty text for an unknown code.
    static std::string dateBySeconds(double seconds, int timeType);
    // "59秒前", "1分钟前", "2小时前", "3天前", "4月前" (30-day months), "1年前" (360-day years), by the
    // whole seconds since the timestamp on the run loop's clock. A future time counts as 0 seconds
    // ago. The empty text for an absent timestamp.
    static std::string timestampBySecond(std::optional<std::string_view> timestamp);
    // The same counted to `now` (seconds since 1970).
    static std::string timestampBySecond(std::optional<std::string_view> timestamp, double now);
    // "一月" ... "十二月" for the text's integer value 1-12; the empty text otherwise.
    static std::string getChineseCurrentMonth(std::string_view month);

    // Seconds since 1970 of a timestamp text, by the length rule above. A text that does not begin
    // with a number is 0.
    static double secondsFromTimestamp(std::string_view timestamp);

  private:
    DateHelper() = default;
};

} // namespace vuvar
