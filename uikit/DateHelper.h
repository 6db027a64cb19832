#pragma once
// Date texts from server times, relative times ("3分钟前") and Chinese month names.
//
// The one way to write a server time for a row: dateFromServerTime() writes a time the server
// sends as milliseconds since 1970, in a time zone that tests may give (the device's zone, ICU's
// default, otherwise). The relative times ("3分钟前": relativeFromServerTime, timestampBySecond)
// read a time as seconds or milliseconds by the length of its text (more than 11 characters:
// milliseconds), as the live room and the questions send them either way, counted to a "now"
// that tests may give (the main run loop's clock otherwise); dateByTimestamp keeps the same rule.
#include "platform/foundation/Json.h"

#include <optional>
#include <string>
#include <string_view>
#include <thread>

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
    // A server time (a number, or a number's text) as the timestamp text the length rule reads: a
    // number's decimal text, a whole number without a fraction ("1500000000"); a text as the server
    // sent it. None for anything else.
    static std::optional<std::string> serverTimeText(const platform::Json& value);
    // The time since the server time, as timestampBySecond writes it, counted to `now` (seconds
    // since 1970; none: the main run loop's clock); the empty text for no time.
    static std::string relativeFromServerTime(const platform::Json& time,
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

    // Loads the locale's calendar, names and number formats on a thread of its own, as a phone has
    // them loaded before an app starts: the first list that writes dates on its rows then makes its
    // formatter from what is loaded instead of reading the locale's data on the main thread, while
    // its screen slides in. The thread is joined when dropped.
    [[nodiscard]] static std::jthread prepareFormats();

  private:
    DateHelper() = default;
};

} // namespace vuvar
