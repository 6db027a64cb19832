/*
 * Turns server times into text for posts. milliseconds() accepts a JSON number or a number's text.
 * date() formats that value through an ICU pattern in the zh_CN locale and the set zone.
 * relative() passes the decimal text to DateHelper with the current time, taken from the given
 * clock or else the main run loop's.
 */
#include "publish/PostTime.h"

#include "platform/foundation/RunLoop.h"
#include "uikit/DateHelper.h"

#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <cstdio>

namespace vuvar {

PostTime::PostTime(std::string timeZone, Now now) : m_timeZone(std::move(timeZone)), m_now(std::move(now)) {}

PostTime& PostTime::device() {
    // Built on first use with an empty zone and clock, so it follows ICU's default zone and the
    // run loop until a test sets others.
    static PostTime shared;
    return shared;
}

double PostTime::now() const {
    return m_now ? m_now() : platform::RunLoop::main().clock().now();
}

std::optional<double> PostTime::milliseconds(const platform::Json& value) {
    if (value.is_number()) return value.get<double>();
    if (!value.is_string()) return std::nullopt;
    const auto text = value.get<std::string>();
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot read, so only text with no leading number is
    // refused: "12abc" yields 12.
    if (text.empty() || end == text.c_str() || !std::isfinite(parsed)) return std::nullopt;
    return parsed;
}

std::string PostTime::date(const platform::Json& value, std::string_view pattern) const {
    const auto ms = milliseconds(value);
    return ms ? date(*ms, pattern) : std::string();
}

std::string PostTime::date(double ms, std::string_view pattern) const {
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat formatter(
        icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size()))),
        icu::Locale("zh_CN"), status);
    // An unusable pattern gives the empty text.
    if (U_FAILURE(status)) return {};
    if (!m_timeZone.empty())
        formatter.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(m_timeZone)));
    icu::UnicodeString text;
    // Divided by 1000 at full precision: ICU counts in milliseconds itself.
    formatter.format(ms, text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::string PostTime::relative(const platform::Json& value) const {
    // The decimal text of the time as the server gave it: the relative-time rule reads a text of
    // more than 11 characters as milliseconds.
    std::string text;
    if (value.is_string()) {
        text = value.get<std::string>();
    } else if (value.is_number_integer()) {
        text = std::to_string(value.get<std::int64_t>());
    } else if (value.is_number()) {
        char digits[64];
        // Rounds to a whole number so the length test sees digits only: 1.5e12 becomes
        // "1500000000000", 13 characters, read as milliseconds.
        std::snprintf(digits, sizeof digits, "%.0f", value.get<double>());
        text = digits;
    } else {
        return {};
    }
    return DateHelper::timestampBySecond(std::string_view(text), now());
}

} // namespace vuvar
