/*
 * Checks DateHelper against a fixed present, kNow, which is handed to CoreTest, with ICU's
 * process-wide default zone set to Shanghai for each test. Format codes and patterns write a
 * timestamp in the default zone. Relative texts pick the largest unit the gap exceeds. The length
 * of a timestamp's text decides whether it is seconds or milliseconds. Server times arrive as JSON
 * and are written in a named zone or the default. The fixture saves the default zone in SetUp and
 * restores it in TearDown, so tests that change the zone themselves leave later tests untouched.
 */
#include "tests/support/app/CoreTest.h"
#include "uikit/DateHelper.h"

#include <gtest/gtest.h>
#include <unicode/timezone.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

using vuvar::DateHelper;

namespace {

// 2025-12-06 13:46:40 in Shanghai, a Saturday.
constexpr double kNow = 1'765'000'000.0;

// Truncates toward zero, so the text is whole seconds with no decimal point: kNow - 59 becomes
// "1764999941", ten characters and so read as seconds.
std::string secondsText(double seconds) {
    return std::to_string(static_cast<long long>(seconds));
}

class DateHelperTest : public vuvar::test::CoreTest {
  protected:
    DateHelperTest() : CoreTest(kNow) {}
    void SetUp() override {
        // createDefault returns a new copy of the current default, which m_zone owns until
        // TearDown.
        m_zone.reset(icu::TimeZone::createDefault());
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Asia/Shanghai"));
        CoreTest::SetUp();
    }
    void TearDown() override {
        // The base teardown runs first; release() then passes ownership to adoptDefault, so the
        // zone is not deleted twice.
        CoreTest::TearDown();
        icu::TimeZone::adoptDefault(m_zone.release());
    }

  private:
    std::unique_ptr<icu::TimeZone> m_zone;
};

// Server times: milliseconds since 1970, as a number or its text, written in a given zone; the
// device's zone is put back after each test.
class ServerTimes : public DateHelperTest {};

} // namespace

// The 13-digit text is read as milliseconds, which lets code 7 show the .123 part. A code with no
// layout, such as 10 or -1, gives empty text.
TEST_F(DateHelperTest, FormatCodesWriteTheTimestampInTheDeviceTimeZone) {
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {0, "2025-12-06"},
        {1, "13:46"},
        {2, "13:46:40"},
        {3, "12-06"},
        {4, "12-06 13:46"},
        {5, "2025-12-06 13:46"},
        {6, "2025-12-06 13:46:40"},
        {7, "2025-12-06 13:46:40.123"},
        {8, "星期六 13:46"},
        {9, "星期六"},
        {10, ""},
        {-1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateHelper::dateByTimestamp("1765000000123", c.code), c.text) << c.code;

    // Changing the default moves the clock time: this ten-digit text is kNow in seconds, 13:46 in
    // Shanghai and eight hours earlier, 05:46, in UTC.
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("UTC"));
    EXPECT_EQ(DateHelper::dateByTimestamp("1765000000", 1), "05:46");
}

// changeTimeType gives the pattern behind a code, or nullopt when it has none; yyyy is the
// calendar year, so the date below stays in 2025.
TEST_F(DateHelperTest, PatternsUseTheCalendarYear) {
    EXPECT_EQ(DateHelper::changeTimeType(7), "yyyy-MM-dd HH:mm:ss.SSS");
    EXPECT_EQ(DateHelper::changeTimeType(10), std::nullopt);
    // Monday 2025-12-29 already lies in the first week of 2026.
    EXPECT_EQ(DateHelper::dateByTimestamp("1766980800", 0), "2025-12-29");
}

// A unit is used only once the gap exceeds the one below it, and the count is whole units: 60 s
// stays 60 seconds and 61 s is one minute. The table counts a month as 30 days and a year as 360
// days, so 31 days is one month, 360 days is twelve months and 400 days is one year. A future time
// (-100) gives zero seconds.
TEST_F(DateHelperTest, RelativeTimesUseTheLargestUnitExceeded) {
    const double day = 86400;
    const struct {
        double ago;
        const char* text;
    } cases[] = {
        {0, "0秒前"},        {59, "59秒前"},        {60, "60秒前"},       {61, "1分钟前"},
        {3600, "60分钟前"},  {3601, "1小时前"},     {86400, "24小时前"},  {86401, "1天前"},
        {31 * day, "1月前"}, {360 * day, "12月前"}, {400 * day, "1年前"}, {-100, "0秒前"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateHelper::timestampBySecond(secondsText(kNow - c.ago)), c.text) << c.ago;
    // 59.9 seconds: the fraction is dropped.
    EXPECT_EQ(DateHelper::timestampBySecond("1764999940100"), "59秒前");
    EXPECT_EQ(DateHelper::timestampBySecond(std::nullopt), "");
    // Text that is no number counts as zero, the epoch, 56 whole years before kNow.
    EXPECT_EQ(DateHelper::timestampBySecond("not a time"), "56年前"); // 1970
}

// The split is by text length alone: two hours back reads the same in ten digits as with three
// zeros appended.
TEST_F(DateHelperTest, MoreThanElevenCharactersMeanMilliseconds) {
    const double then = kNow - 7200;
    EXPECT_EQ(DateHelper::timestampBySecond(secondsText(then) + "000"), "2小时前");
    EXPECT_EQ(DateHelper::timestampBySecond(secondsText(then)), "2小时前");
    // Eleven characters are still seconds, twelve are milliseconds.
    EXPECT_DOUBLE_EQ(DateHelper::secondsFromTimestamp("01765000000"), kNow);
    // Leading zeros count toward the length, so this text is divided by 1000: 1765000000 / 1000 =
    // 1765000 seconds.
    EXPECT_DOUBLE_EQ(DateHelper::secondsFromTimestamp("001765000000"), kNow / 1000);
    // Double precision keeps the seconds of a present-day timestamp.
    EXPECT_DOUBLE_EQ(DateHelper::secondsFromTimestamp("1765000001"), kNow + 1);
    // "1e300" has five characters and is read as seconds, a time far ahead, which gives zero
    // seconds like any future time.
    EXPECT_EQ(DateHelper::timestampBySecond("1e300"), "0秒前");
    EXPECT_EQ(DateHelper::timestampBySecond("-1e300"), DateHelper::timestampBySecond("-1e299"));
}

TEST_F(DateHelperTest, MonthsHaveChineseNames) {
    const struct {
        const char* text;
        const char* name;
    } cases[] = {{"1", "一月"}, {"9", "九月"}, {"11", "十一月"}, {"12", "十二月"},
                 {"0", ""},     {"13", ""},    {"x", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(DateHelper::getChineseCurrentMonth(c.text), c.name) << c.text;
}

// Here the zone is passed in: kLeapDay is 15:59:30 UTC, 10:59:30 on 29 February in New York, but
// 00:59:30 on 1 March in Tokyo. serverMilliseconds reads 1296000000 as milliseconds, 15 days, so
// 16 January 1970, where the relative texts below read the same digits as seconds in 2011.
TEST_F(ServerTimes, DatesFollowTheTimeZone) {
    // 2016-02-29 23:59:30 in Shanghai, 15:59:30 UTC.
    constexpr std::int64_t kLeapDay = 1456761570000;
    const struct {
        const char* zone;
        const char* pattern;
        platform::Json time;
        const char* text;
    } cases[] = {
        {"Asia/Shanghai", DateHelper::kDay, kLeapDay, "2016-02-29"},
        {"UTC", DateHelper::kDay, kLeapDay, "2016-02-29"},
        {"Asia/Shanghai", DateHelper::kMonthDay, std::to_string(kLeapDay), "02-29"},
        {"America/New_York", DateHelper::kMonthDay, std::to_string(kLeapDay), "02-29"},
        {"Asia/Tokyo", DateHelper::kMonthDay, kLeapDay, "03-01"},
        {"Asia/Shanghai", DateHelper::kDayMinute, kLeapDay, "2016-02-29 23:59"},
        {"UTC", DateHelper::kDayMinute, kLeapDay, "2016-02-29 15:59"},
        {"Asia/Shanghai", DateHelper::kMonthDayMinute, 1499043900000, "07-03 09:05"},
        {"UTC", DateHelper::kMonthDayMinute, 1499043900000, "07-03 01:05"},
        {"Asia/Shanghai", DateHelper::kDayMinute, 1500000000123, "2017-07-14 10:40"},
        {"UTC", DateHelper::kDaySecond, 1500000000123, "2017-07-14 02:40:00"},
        // A fraction of a second is kept, not rounded up to the next minute.
        {"UTC", DateHelper::kDayMinute, 1456761599999.0, "2016-02-29 15:59"},
        // Milliseconds however few their digits: a time near the epoch is not read as seconds.
        {"Asia/Shanghai", DateHelper::kDayMinute, 0, "1970-01-01 08:00"},
        {"UTC", DateHelper::kDayMinute, 90 * 60 * 1000, "1970-01-01 01:30"},
        {"UTC", DateHelper::kDay, 1296000000, "1970-01-16"},
        // No time, no text.
        {"UTC", DateHelper::kDay, "not a time", ""},
        {"UTC", DateHelper::kDay, nullptr, ""},
        {"UTC", DateHelper::kDay, platform::Json::object(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zone << " " << c.pattern << " " << c.time);
        // serverMilliseconds turns the JSON into milliseconds, and dateFromServerTime writes them
        // in the case's zone; unreadable JSON gives empty text. For example 90 * 60 * 1000 =
        // 5400000 ms is 01:30 UTC.
        EXPECT_EQ(DateHelper::dateFromServerTime(DateHelper::serverMilliseconds(c.time), c.pattern, c.zone),
                  c.text);
    }
}

// With no zone, dateFromServerTime uses ICU's default, so each default set here must match the
// text for that zone named explicitly.
TEST_F(ServerTimes, TheDevicesZoneIsTheDefault) {
    for (const char* zone : {"Asia/Shanghai", "America/New_York"}) {
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(zone));
        EXPECT_EQ(DateHelper::dateFromServerTime(1499043900000, DateHelper::kMonthDayMinute),
                  DateHelper::dateFromServerTime(1499043900000, DateHelper::kMonthDayMinute, zone));
    }
}

// The relative-time table at its edges: each unit is taken only once the time exceeds it, and the
// number is the whole count of the unit.
TEST_F(ServerTimes, RelativeTimesAtTheTablesEdges) {
    const double now = 1'765'000'000.0;
    const double day = 86400;
    const struct {
        double secondsAgo;
        const char* text;
    } cases[] = {
        {0, "0秒前"},
        {0.999, "0秒前"},
        {1, "1秒前"},
        {59, "59秒前"},
        {60, "60秒前"},
        {60.5, "60秒前"},
        {61, "1分钟前"},
        {119, "1分钟前"},
        {120, "2分钟前"},
        {3600, "60分钟前"},
        {3601, "1小时前"},
        {86400, "24小时前"},
        {86401, "1天前"},
        {30 * day, "30天前"},
        {30 * day + 1, "1月前"},
        {31 * day, "1月前"},
        {360 * day, "12月前"},
        {360 * day + 1, "1年前"},
        {400 * day, "1年前"},
        {720 * day + 1, "2年前"},
        {-30, "0秒前"}, // a phone clock behind the server's: just now
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondsAgo);
        // As milliseconds the gap keeps its fraction, but it is truncated before the unit is
        // chosen: 60.5 s becomes 60, which does not exceed a minute.
        const double ms = (now - c.secondsAgo) * 1000;
        EXPECT_EQ(DateHelper::relativeFromServerTime(platform::Json(ms), now), c.text) << "milliseconds";
        // A whole-second timestamp cannot carry 0.999 or 60.5, so those gaps are checked only as
        // milliseconds.
        if (c.secondsAgo != std::trunc(c.secondsAgo)) continue;
        const auto seconds = static_cast<std::int64_t>(now - c.secondsAgo);
        EXPECT_EQ(DateHelper::relativeFromServerTime(platform::Json(seconds), now), c.text) << "seconds";
        EXPECT_EQ(DateHelper::relativeFromServerTime(platform::Json(std::to_string(seconds)), now), c.text)
            << "seconds as text";
    }
}

// A server time of at most 11 characters is seconds, a longer one milliseconds, whether it came as
// a number (a whole number read as a double keeps its digits) or as a number's text.
TEST_F(ServerTimes, RelativeTimesReadSecondsOrMillisecondsByTheLengthOfTheTime) {
    const double now = 1'765'000'000.0;
    // 1764999940 is 60 s before now. 1296000000 has ten digits and is seconds, in 2011.
    // 12960000000 has eleven digits and is still seconds, centuries ahead, so it reads as zero.
    // 129600000000 has twelve digits and is milliseconds, about four years after the epoch. JSON
    // that is no number, such as null, an object or true, gives empty text.
    const struct {
        platform::Json time;
        const char* text;
    } cases[] = {
        {std::int64_t{1'764'999'940}, "60秒前"},
        {1'764'999'940.0, "60秒前"},
        {"1764999940", "60秒前"},
        {std::int64_t{1'764'999'940'000}, "60秒前"},
        {1'764'999'940'000.0, "60秒前"},
        {"1764999940000", "60秒前"},
        {std::int64_t{1'296'000'000}, "15年前"},   // 2011, not 15 days after 1970
        {std::int64_t{12'960'000'000}, "0秒前"},   // 11 digits: seconds, in the future
        {std::int64_t{129'600'000'000}, "52年前"}, // 12 digits: milliseconds, 1974
        {"01764999940", "60秒前"},                 // 11 characters
        {"001764999940", "56年前"},                // 12 characters: milliseconds
        {platform::Json(), ""},
        {"not a time", ""},
        {platform::Json::object(), ""},
        {true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.time.dump());
        EXPECT_EQ(DateHelper::relativeFromServerTime(c.time, now), c.text);
    }
    // A whole double is written without a decimal point or exponent, so 1764999940.0 keeps ten
    // characters and counts as seconds; a fraction stays in the text.
    EXPECT_EQ(DateHelper::serverTimeText(1'764'999'940.0), "1764999940");
    EXPECT_EQ(DateHelper::serverTimeText(1'764'999'940.5), "1764999940.5");
}

// With no now given, the gap is measured to the clock CoreTest was given. Advancing the main run
// loop by 61 s moves that clock, so the same two timestamps then read one minute: posted * 1000 as
// milliseconds and posted as seconds.
TEST_F(ServerTimes, RelativeTimesCountToTheRunLoopsClockUnlessGivenNow) {
    const double posted = clock->now();
    EXPECT_EQ(DateHelper::relativeFromServerTime(posted * 1000), "0秒前");
    EXPECT_EQ(DateHelper::relativeFromServerTime(posted), "0秒前");
    platform::RunLoop::main().advance(platform::Duration(61));
    EXPECT_EQ(DateHelper::relativeFromServerTime(posted * 1000), "1分钟前");
    EXPECT_EQ(DateHelper::relativeFromServerTime(posted), "1分钟前");
}
