#pragma once
// Date texts from server timestamps, relative times ("3分钟前") and Chinese month names.
//
// A server timestamp is a decimal text in seconds or milliseconds since 1970: more than 11
// characters means milliseconds. Dates are written in the device's time zone (ICU's default).
#include <optional>
#include <string>
#include <string_view>

namespace vuvar {

class DateHelper {
  public:
    // One shared instance; it carries nothing, the operations below are all class operations.
    static DateHelper& instanceSingleton();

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
