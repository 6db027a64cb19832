// The posts' times: dates in the given time zone and relative times counted to the given now, from
// the server's milliseconds as a number or as text.
#include "publish/PostTime.h"

#include <gtest/gtest.h>

using platform::Json;
using vuvar::PostTime;

namespace {

// 2016-02-29 23:59:30 in Shanghai, 15:59:30 UTC.
constexpr std::int64_t kLeapDay = 1456761570000;

} // namespace

TEST(PostTime, DatesFollowTheTimeZone) {
    struct Case {
        const char* zone;
        const char* pattern;
        Json time;
        const char* text;
    };
    const Case cases[] = {
        {"Asia/Shanghai", PostTime::kDay, kLeapDay, "2016-02-29"},
        {"UTC", PostTime::kDay, kLeapDay, "2016-02-29"},
        {"Asia/Shanghai", PostTime::kMonthDay, std::to_string(kLeapDay), "02-29"},
        {"America/New_York", PostTime::kMonthDay, std::to_string(kLeapDay), "02-29"},
        {"Asia/Tokyo", PostTime::kMonthDay, kLeapDay, "03-01"},
        {"Asia/Shanghai", PostTime::kDayMinute, kLeapDay, "2016-02-29 23:59"},
        {"UTC", PostTime::kDayMinute, kLeapDay, "2016-02-29 15:59"},
        {"Asia/Shanghai", PostTime::kMonthDayMinute, 1499043900000, "07-03 09:05"},
        {"UTC", PostTime::kMonthDayMinute, 1499043900000, "07-03 01:05"},
        // A fraction of a second is kept, not rounded up to the next minute.
        {"UTC", PostTime::kDayMinute, 1456761599999.0, "2016-02-29 15:59"},
        {"UTC", PostTime::kDay, "not a time", ""},
        {"UTC", PostTime::kDay, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zone << " " << c.pattern << " " << c.time);
        EXPECT_EQ(PostTime(c.zone).date(c.time, c.pattern), c.text);
    }
}

TEST(PostTime, RelativeTimesCountToTheGivenNow) {
    const double now = 1765000000;
    PostTime time("UTC", [now] { return now; });
    struct Case {
        double secondsAgo;
        const char* text;
    };
    const Case cases[] = {
        {0, "0秒前"},          {59, "59秒前"},         {61, "1分钟前"},
        {3600, "60分钟前"},    {3601, "1小时前"},      {86401, "1天前"},
        {31 * 86400, "1月前"}, {400 * 86400, "1年前"}, {-30, "0秒前"}, // a clock behind the server's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto ms = static_cast<std::int64_t>((now - c.secondsAgo) * 1000);
        EXPECT_EQ(time.relative(ms), c.text);
        EXPECT_EQ(time.relative(std::to_string(ms)), c.text);
    }
    EXPECT_EQ(time.relative(nullptr), "");
    // The same moment in another zone is the same time ago.
    EXPECT_EQ(PostTime("Asia/Shanghai", [now] { return now; }).relative((now - 61) * 1000), "1分钟前");
}
