#include "uikit/DateHelper.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Strings.h"
#include "uikit/NSStringCommon.h"

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace vuvar {

namespace {

constexpr std::size_t kLongestSecondsTimestamp = 11;

struct RelativeUnit {
    std::int64_t seconds;
    const char* suffix;
};

// First match wins; the shown number is the elapsed seconds divided by the unit, rounded down.
constexpr RelativeUnit kRelativeUnits[] = {
    {31104000, "年前"}, // 360 days
    {2592000, "月前"},  // 30 days
    {86400, "天前"},    {3600, "小时前"}, {60, "分钟前"},
};

// A formatter costs far more to make than to use (it loads the locale's names and number formats),
// and a list formats a date on every row it shows: each thread keeps those it has made, one for
// each pattern and zone. A formatter for the default zone follows that zone when it is changed.
icu::SimpleDateFormat* formatterFor(std::string_view pattern, const std::string& timeZone) {
    // Patterns are the app's own few; a zone comes from the caller. Should callers bring more than
    // this, the kept ones are dropped and made again.
    constexpr std::size_t kKept = 32;
    thread_local std::map<std::pair<std::string, std::string>, std::unique_ptr<icu::SimpleDateFormat>> kept;
    auto key = std::make_pair(std::string(pattern), timeZone);
    auto it = kept.find(key);
    if (it == kept.end()) {
        UErrorCode status = U_ZERO_ERROR;
        auto formatter = std::make_unique<icu::SimpleDateFormat>(
            icu::UnicodeString::fromUTF8(
                icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size()))),
            icu::Locale("zh_CN"), status);
        if (U_FAILURE(status)) return nullptr;
        if (!timeZone.empty())
            formatter->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone)));
        if (kept.size() >= kKept) kept.clear();
        it = kept.emplace(std::move(key), std::move(formatter)).first;
    } else if (timeZone.empty()) {
        std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
        if (zone && *zone != it->second->getTimeZone()) it->second->adoptTimeZone(zone.release());
    }
    return it->second.get();
}

// Milliseconds since 1970 written with the pattern; Chinese names ("星期一") for the weekday field.
std::string formatMilliseconds(double milliseconds, std::string_view pattern, const std::string& timeZone) {
    icu::SimpleDateFormat* formatter = formatterFor(pattern, timeZone);
    if (!formatter) return {};
    icu::UnicodeString text;
    // ICU counts in milliseconds itself: no rounding to whole seconds on the way.
    formatter->format(milliseconds, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

// The relative-time table for the seconds elapsed.
std::string relativeText(double elapsed) {
    // A clock behind the server's makes times look future: they were just now.
    // Absurd times ("-1e300") stay within what a whole number can hold.
    const std::int64_t n = elapsed > 0 ? static_cast<std::int64_t>(std::min(elapsed, 1e18)) : 0;
    for (const RelativeUnit& unit : kRelativeUnits)
        if (n > unit.seconds) return std::to_string(n / unit.seconds) + unit.suffix;
    return std::to_string(n) + "秒前";
}

double clockNow() {
    return platform::RunLoop::main().clock().now();
}

} // namespace

std::jthread DateHelper::prepareFormats() {
    return std::jthread([] {
        // The locale's data stays in ICU's shared caches, for every thread's formatters; this
        // thread's own formatter goes with it.
        dateFromServerTime(0, kDaySecond);
    });
}

DateHelper& DateHelper::instanceSingleton() {
    static DateHelper instance;
    return instance;
}

std::optional<std::string> DateHelper::changeTimeType(int timeType) {
    // The calendar year "yyyy", not the week-based "YYYY" that turns 2025-12-29 into 2026.
    switch (timeType) {
    case 0:
        return "yyyy-MM-dd";
    case 1:
        return "HH:mm";
    case 2:
        return "HH:mm:ss";
    case 3:
        return "MM-dd";
    case 4:
        return "MM-dd HH:mm";
    case 5:
        return "yyyy-MM-dd HH:mm";
    case 6:
        return "yyyy-MM-dd HH:mm:ss";
    case 7:
        return "yyyy-MM-dd HH:mm:ss.SSS";
    case 8:
        return "EEEE HH:mm";
    case 9:
        return "EEEE";
    default:
        return std::nullopt;
    }
}

std::optional<double> DateHelper::serverMilliseconds(const platform::Json& value) {
    std::optional<double> ms;
    if (value.is_number()) {
        ms = value.get<double>();
    } else if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        char* end = nullptr;
        const double parsed = std::strtod(text.c_str(), &end);
        if (!text.empty() && end != text.c_str()) ms = parsed;
    }
    if (ms && !std::isfinite(*ms)) return std::nullopt;
    return ms;
}

std::string DateHelper::dateFromServerTime(std::optional<double> milliseconds, std::string_view pattern,
                                           const std::string& timeZone) {
    if (!milliseconds || !std::isfinite(*milliseconds)) return {};
    return formatMilliseconds(*milliseconds, pattern, timeZone);
}

std::optional<std::string> DateHelper::serverTimeText(const platform::Json& value) {
    if (value.is_string()) {
        if (!serverMilliseconds(value)) return std::nullopt;
        return value.get<std::string>();
    }
    if (value.is_number_integer()) return value.dump();
    if (!value.is_number_float()) return std::nullopt;
    const double number = value.get<double>();
    if (!std::isfinite(number)) return std::nullopt;
    // A whole number read into a double: its digits, as the server wrote them.
    if (number == std::trunc(number) && std::fabs(number) < 9e18)
        return std::to_string(static_cast<std::int64_t>(number));
    return value.dump();
}

std::string DateHelper::relativeFromServerTime(const platform::Json& time, std::optional<double> now) {
    const auto text = serverTimeText(time);
    if (!text) return {};
    return timestampBySecond(*text, now.value_or(clockNow()));
}

std::string DateHelper::dateByTimestamp(std::string_view timestamp, int timeType) {
    return dateBySeconds(secondsFromTimestamp(timestamp), timeType);
}

std::string DateHelper::dateBySeconds(double seconds, int timeType) {
    const auto pattern = changeTimeType(timeType);
    if (!pattern) return {};
    return formatMilliseconds(seconds * 1000.0, *pattern, {});
}

std::string DateHelper::timestampBySecond(std::optional<std::string_view> timestamp) {
    return timestampBySecond(timestamp, clockNow());
}

std::string DateHelper::timestampBySecond(std::optional<std::string_view> timestamp, double now) {
    if (!timestamp) return {};
    return relativeText(now - secondsFromTimestamp(*timestamp));
}

std::string DateHelper::getChineseCurrentMonth(std::string_view month) {
    static const char* const kMonths[] = {"一月", "二月", "三月", "四月", "五月",   "六月",
                                          "七月", "八月", "九月", "十月", "十一月", "十二月"};
    const std::int64_t value = platform::intValue(month);
    if (value < 1 || value > 12) return {};
    return kMonths[value - 1];
}

double DateHelper::secondsFromTimestamp(std::string_view timestamp) {
    const double value = platform::doubleValue(timestamp);
    return NSStringCommon::length(timestamp) > kLongestSecondsTimestamp ? value / 1000.0 : value;
}

} // namespace vuvar
