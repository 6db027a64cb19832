/*
 * Tests the foundation helpers: JSON parsing and writing, with a nesting bound enforced while text
 * is read and a depth measure that copes with values built deeper in code; MD5, SHA-1 and Base64;
 * numeric-aware string comparison, C-style integer reading and UTF-8 repair; and log capture. The
 * log tests share the global log sink. Each LogCapture collects lines while it lives and restores
 * the previous sink when it goes, and the threaded test swaps the sink out for an empty one and
 * puts it back at the end.
 */
#include "platform/foundation/Digest.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/LogCapture.h"
#include "platform/foundation/Strings.h"
#include "tests/support/NestedJson.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace platform;

TEST(Json, BigIntegersAndNumericTextSurviveRoundTrips) {
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the value survives only if
    // integers are never read through doubles.
    auto parsed = parseJson(R"({"big":9007199254740993,"neg":-9223372036854775808,"text":"10","num":10})");
    ASSERT_TRUE(parsed);
    auto again = parseJson(writeJson(*parsed));
    ASSERT_TRUE(again);
    EXPECT_EQ((*again)["big"].get<std::int64_t>(), 9007199254740993LL);
    EXPECT_EQ((*again)["neg"].get<std::int64_t>(), INT64_MIN);
    EXPECT_TRUE((*again)["text"].is_string());
    EXPECT_TRUE((*again)["num"].is_number_integer());
    // The text "10" and the number 10 must stay different types after the round trip.
    EXPECT_NE((*again)["text"], (*again)["num"]);
}

TEST(Json, WritesCompactSortedAndRejectsGarbage) {
    Json j = {{"b", 1}, {"A", "x/y"}, {"a", {{"z", 1}, {"c", "中"}}}};
    // Keys come out sorted by byte, so "A" precedes "a", nested objects are sorted too, and
    // neither the slash nor the Chinese character is escaped.
    EXPECT_EQ(writeJson(j), R"({"A":"x/y","a":{"c":"中","z":1},"b":1})");
    EXPECT_FALSE(parseJson("{not json"));
    EXPECT_FALSE(parseJson(""));
}

TEST(Json, NestingIsBoundedWhereTextIsRead) {
    using support::nestedJson;
    using support::Nesting;
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
    };
    // Each shape is tried at the bound, one level past it and far past it, to check that deep text
    // is refused while it is read.
    const Case cases[] = {
        {"objects at the bound", nestedJson(kMaxJsonDepth, Nesting::Objects), true},
        {"arrays at the bound", nestedJson(kMaxJsonDepth, Nesting::Arrays), true},
        {"objects one past it", nestedJson(kMaxJsonDepth + 1, Nesting::Objects), false},
        {"arrays one past it", nestedJson(kMaxJsonDepth + 1, Nesting::Arrays), false},
        {"60,000 levels of objects", nestedJson(60'000, Nesting::Objects), false},
        {"1,000,000 levels of arrays", nestedJson(1'000'000, Nesting::Arrays), false},
        {"brackets inside texts do not count", R"({"a":")" + std::string(5000, '[') + R"("})", true},
        {"nor after an escaped quotation mark", R"(["\")" + std::string(5000, '{') + R"("])", true},
        {"deep but unfinished", std::string(100'000, '['), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        auto parsed = parseJson(c.text, &why);
        // On a mismatch the reason is printed to help diagnose the failure.
        ASSERT_EQ(parsed.has_value(), c.accepted) << why;
        if (parsed) {
            EXPECT_LE(jsonDepth(*parsed), kMaxJsonDepth);
        } else {
            EXPECT_FALSE(why.empty());
        }
    }
    std::string why;
    EXPECT_FALSE(parseJson(nestedJson(600, Nesting::Arrays), &why));
    // A depth failure and a syntax error give different fixed messages through the same
    // out-parameter.
    EXPECT_EQ(why, "nested deeper than 512 levels");
    EXPECT_FALSE(parseJson("{oops", &why));
    EXPECT_EQ(why, "not JSON");
}

TEST(Json, DepthOfAValueIsMeasuredWithoutRecursion) {
    EXPECT_EQ(jsonDepth(Json(1)), 0);
    EXPECT_EQ(jsonDepth(Json::array()), 1);
    // Scalars count 0 and each container adds 1: object, array, object, array, empty array gives
    // 5.
    EXPECT_EQ(jsonDepth(Json{{"a", {1, {{"b", Json::array({Json::array()})}}}}}), 5);
    // A value built in code can be deeper than any text the app reads; measuring it must not
    // overflow the stack.
    Json deep = 1;
    // Each pass moves the previous value into a new outer array, so building 200,000 levels copies
    // nothing.
    for (int i = 0; i < 200'000; ++i) {
        Json outer = Json::array();
        outer.push_back(std::move(deep));
        deep = std::move(outer);
    }
    EXPECT_EQ(jsonDepth(deep), 200'000);
}

TEST(Digest, KnownVectors) {
    EXPECT_EQ(md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5Hex("中文"), "a7bac2239fcdcb3a067903d8077c4a07");
    EXPECT_EQ(sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(Digest, Base64BothWays) {
    struct Case {
        std::string plain, encoded;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {std::string(100, 'x'), ""}};
    for (auto& c : cases) {
        auto enc = base64Encode(c.plain);
        if (!c.encoded.empty()) {
            EXPECT_EQ(enc, c.encoded);
        }
        // Output never wraps into lines, even for long input.
        EXPECT_EQ(enc.find('\n'), std::string::npos);
        EXPECT_EQ(base64Decode(enc), c.plain);
    }
    // A length that is not a multiple of four, padding before the end, and a character outside the
    // alphabet are each refused.
    EXPECT_FALSE(base64Decode("Zm9"));
    EXPECT_FALSE(base64Decode("Zm=v"));
    EXPECT_FALSE(base64Decode("Z!9v"));
}

TEST(Strings, NumericCompare) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"a2", "a10", -1}, {"a10", "a2", 1},   {"a02", "a2", 0},   {"abc", "abd", -1}, {"ab", "abc", -1},
        {"B", "a", -1},    {"x9y", "x9z", -1}, {"p=1", "p=01", 0}, {"", "", 0},
    };
    // Runs of digits compare by value, so "a2" precedes "a10" and leading zeros do not count
    // ("a02" equals "a2"). A prefix sorts first, and "B" sorts before "a".
    for (auto& c : cases) {
        int r = numericCompare(c.a, c.b);
        // Only the sign of the result is checked, so any magnitude passes.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST(Strings, IntValueReadsLikeC) {
    struct Case {
        const char* text;
        std::int64_t value;
    } cases[] = {{"42", 42},
                 {"  -17abc", -17},
                 {"+5", 5},
                 {"abc", 0},
                 {"", 0},
                 {"3.9", 3},
                 {"99999999999999999999", INT64_MAX},
                 {"-99999999999999999999", INT64_MIN},
                 {" \t\n12", 12},
                 // Past 2^64 a wrapped reading would give 4 and 1553255926290448384.
                 {"18446744073709551620", INT64_MAX},
                 {"-18446744073709551620", INT64_MIN},
                 {"20000000000000000000", INT64_MAX}};
    // Leading whitespace is skipped and reading stops at the first non-digit. Out-of-range values
    // saturate at the int64 limits, even past 2^64.
    for (auto& c : cases)
        EXPECT_EQ(intValue(c.text), c.value) << c.text;
}

// Text from outside (another program's clipboard) is made valid UTF-8: each byte that does not
// belong to a whole character becomes U+FFFD, a NUL too; valid text is kept as it is.
TEST(Strings, ValidUtf8ReplacesWhatIsNot) {
    // The three bytes are the UTF-8 encoding of U+FFFD.
    const std::string fffd = "\xEF\xBF\xBD";
    const struct {
        const char* what;
        std::string text;
        std::string valid;
    } cases[] = {
        {"empty", "", ""},
        {"valid Chinese and an emoji", "物业😀", "物业😀"},
        {"a stray byte",
         "a\xff"
         "b",
         "a" + fffd + "b"},
        {"a lone continuation byte", "\x80", fffd},
        {"a character cut short at the end", "物\xe4\xb8", "物" + fffd + fffd},
        {"an overlong slash", "\xc0\xaf", fffd + fffd},
        {"a NUL", std::string("a\0b", 3), "a" + fffd + "b"},
    };
    // A cut-short or overlong sequence becomes one U+FFFD for each of its bytes.
    for (const auto& c : cases)
        EXPECT_EQ(validUtf8(c.text), c.valid) << c.what;
}

TEST(Log, CaptureCollectsAndRestores) {
    {
        LogCapture capture;
        debugLog("hello 1");
        EXPECT_TRUE(capture.containsText("hello"));
        {
            // While the inner capture lives it takes the lines, so "inner" never reaches the outer
            // one, which ends with exactly two.
            LogCapture inner;
            debugLog("inner");
            EXPECT_EQ(inner.lines().size(), 1u);
        }
        debugLog("hello 2");
        EXPECT_EQ(capture.lines().size(), 2u);
    }
}

// Background threads log while a test reads its capture and while captures come and go: nothing
// is lost from a living capture, and nothing is written into one that is gone.
TEST(Log, CapturesComeAndGoWhileOtherThreadsLog) {
    // Between captures the lines are dropped, not printed.
    LogSink printing = setLogSink({});
    std::atomic<bool> stop = false;
    std::vector<std::thread> loggers;
    for (int t = 0; t < 4; ++t)
        loggers.emplace_back([&stop] {
            while (!stop)
                debugLog("background");
        });
    // Each round makes and destroys a capture while the four threads keep logging into whatever
    // sink is current.
    for (int round = 0; round < 200; ++round) {
        LogCapture capture;
        debugLog("mine");
        EXPECT_TRUE(capture.containsText("mine"));
        EXPECT_FALSE(capture.lines().empty());
    }
    stop = true;
    // The threads are joined before the printing sink is restored, so none of their lines reach
    // it.
    for (auto& logger : loggers)
        logger.join();
    setLogSink(std::move(printing));
}
