// Server times in milliseconds, written in the device's time zone to the minute.
#include "requests/ServerTime.h"

#include <gtest/gtest.h>
#include <unicode/timezone.h>

#include <memory>

using vuvar::ServerTime;

namespace {

TEST(ServerTime, MillisecondsAreWrittenInTheDevicesTimeZone) {
    std::unique_ptr<icu::TimeZone> saved(icu::TimeZone::createDefault());
    struct Case {
        const char* zone;
        double milliseconds;
        int type;
        const char* text;
    } cases[] = {
        {"Asia/Shanghai", 1500000000123, ServerTime::kDateAndMinute, "2017-07-14 10:40"},
        {"UTC", 1500000000123, ServerTime::kDateAndMinute, "2017-07-14 02:40"},
        {"Asia/Shanghai", 1751504700000, ServerTime::kMonthDayAndMinute, "07-03 09:05"},
        // Absent times are the epoch; times near it are not taken for seconds.
        {"Asia/Shanghai", 0, ServerTime::kDateAndMinute, "1970-01-01 08:00"},
        {"UTC", 90 * 60 * 1000, ServerTime::kDateAndMinute, "1970-01-01 01:30"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.milliseconds));
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(c.zone));
        EXPECT_EQ(ServerTime::text(c.milliseconds, c.type), c.text);
    }
    icu::TimeZone::adoptDefault(saved.release());
}

} // namespace
