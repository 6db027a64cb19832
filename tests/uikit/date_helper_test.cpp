#include "platform/foundation/RunLoop.h"
#include "uikit/DateHelper.h"

#include <gtest/gtest.h>
#include <unicode/timezone.h>

#include <memory>
#include <string>

using vuvar::DateHelper;

namespace {

// 2025-12-06 13:46:40 in Shanghai, a Saturday.
constexpr double kNow = 1'765'000'000.0;

std::string secondsText(double seconds) {
    return std::to_string(static_cast<long long>(seconds));
}

class DateHelperTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_zone.reset(icu::TimeZone::createDefault());
        icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("Asia/Shanghai"));
        platform::RunLoop::main().reset();
        platform::RunLoop::main().useManualClock(kNow);
    }
    void TearDown() override {
        platform::RunLoop::main().reset();
        icu::TimeZone::adoptDefault(m_zone.release());
    }

  private:
    std::unique_ptr<icu::TimeZone> m_zone;
};

} // namespace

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

    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone("UTC"));
    EXPECT_EQ(DateHelper::dateByTimestamp("1765000000", 1), "05:46");
}

TEST_F(DateHelperTest, PatternsUseTheCalendarYear) {
    EXPECT_EQ(DateHelper::changeTimeType(7), "yyyy-MM-dd HH:mm:ss.SSS");
    EXPECT_EQ(DateHelper::changeTimeType(10), std::nullopt);
    // Monday 2025-12-29 already lies in the first week of 2026.
    EXPECT_EQ(DateHelper::dateByTimestamp("1766980800", 0), "2025-12-29");
}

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
    EXPECT_EQ(DateHelper::timestampBySecond("not a time"), "56年前"); // 1970
}

TEST_F(DateHelperTest, MoreThanElevenCharactersMeanMilliseconds) {
    const double then = kNow - 7200;
    EXPECT_EQ(DateHelper::timestampBySecond(secondsText(then) + "000"), "2小时前");
    EXPECT_EQ(DateHelper::timestampBySecond(secondsText(then)), "2小时前");
    // Eleven characters are still seconds, twelve are milliseconds.
    EXPECT_DOUBLE_EQ(DateHelper::secondsFromTimestamp("01765000000"), kNow);
    EXPECT_DOUBLE_EQ(DateHelper::secondsFromTimestamp("001765000000"), kNow / 1000);
    // Double precision keeps the seconds of a present-day timestamp.
    EXPECT_DOUBLE_EQ(DateHelper::secondsFromTimestamp("1765000001"), kNow + 1);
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
