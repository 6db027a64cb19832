/*
 * Checks KZQRule's static text validators and converters against tables of inputs and expected
 * answers. The areas covered are whole-string pattern rules, the area code table, identity numbers
 * with their check character, yuan to fen conversion, emoji detection, JSON array membership and
 * absent text. Each row runs in a loop whose failure message names the rule and input, so a
 * failing row does not hide the rest. Valid identity numbers are built with withCheckCharacter, so
 * changing one date or area digit still leaves a correct final character and isolates the rule
 * under test.
 */
#include "core/KZQRule.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace vuvar {
namespace {

using TextRule = bool (*)(const std::optional<std::string>&);

// One row of the pattern table: the rule's name for the failure message, a pointer to the rule,
// the input and the expected answer.
struct RuleCase {
    const char* rule;
    TextRule test;
    std::string text;
    bool expected;
};

// The rules' own check character, computed here independently so the ID cases below stay readable.
std::string withCheckCharacter(const std::string& first17) {
    // Multiplies each of the first 17 digits by its weight, sums them and indexes the check string
    // with the sum modulo 11. For 11010519491231002 the sum is 167, and 167 % 11 = 2 picks 'X'.
    // The input must start with 17 ASCII digits.
    static constexpr std::array<int, 17> weights{7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (size_t i = 0; i < 17; ++i)
        sum += (first17[i] - '0') * weights[i];
    return first17 + "10X98765432"[sum % 11];
}

// Each pattern rule must match the whole text, so a valid number with a trailing newline, a
// country prefix or inner spaces is refused. The email inside a sentence fails for the same
// reason.
TEST(KZQRuleValidation, PatternRulesAcceptOnlyWholeMatches) {
    const RuleCase cases[] = {
        {"isPhone", &KZQRule::isPhone, "13800138000", true},
        {"isPhone", &KZQRule::isPhone, "18912345678", true},
        {"isPhone", &KZQRule::isPhone, "12800138000", false},
        {"isPhone", &KZQRule::isPhone, "19800138000", false},
        {"isPhone", &KZQRule::isPhone, "1380013800", false},
        {"isPhone", &KZQRule::isPhone, "138001380001", false},
        {"isPhone", &KZQRule::isPhone, "+8613800138000", false},
        {"isPhone", &KZQRule::isPhone, "138 0013 8000", false},
        {"isPhone", &KZQRule::isPhone, "13800138000\n", false},
        {"isCarNumber", &KZQRule::isCarNumber, "京A12345", true},
        {"isCarNumber", &KZQRule::isCarNumber, "粤B_9Z8Y", true},
        {"isCarNumber", &KZQRule::isCarNumber, "京a12345", false},
        {"isCarNumber", &KZQRule::isCarNumber, "AA12345", false},
        {"isCarNumber", &KZQRule::isCarNumber, "京A123456", false},
        {"isValidateNum", &KZQRule::isValidateNum, "a", true},
        {"isValidateNum", &KZQRule::isValidateNum, "7", true},
        {"isValidateNum", &KZQRule::isValidateNum, "ab", false},
        {"isValidateNum", &KZQRule::isValidateNum, "", false},
        {"isValidateEmail", &KZQRule::isValidateEmail, "wang.li+home@mail.example.cn", true},
        {"isValidateEmail", &KZQRule::isValidateEmail, "wang@example", false},
        {"isValidateEmail", &KZQRule::isValidateEmail, "wang@example.museum", false},
        {"isValidateEmail", &KZQRule::isValidateEmail, "see wang@example.cn", false},
        {"isNumber", &KZQRule::isNumber, "0123", true},
        {"isNumber", &KZQRule::isNumber, "١٢٣", true}, // \d is any Unicode digit
        {"isNumber", &KZQRule::isNumber, "12.3", false},
        {"isNumber", &KZQRule::isNumber, "", false},
        {"isEnglish", &KZQRule::isEnglish, "Steward", true},
        {"isEnglish", &KZQRule::isEnglish, "Steward 1", false},
        {"isMoney", &KZQRule::isMoney, "12.5", true},
        {"isMoney", &KZQRule::isMoney, "12", true},
        {"isMoney", &KZQRule::isMoney, ".5", true},
        {"isMoney", &KZQRule::isMoney, "12.", true},
        {"isMoney", &KZQRule::isMoney, "12.34", true},
        {"isMoney", &KZQRule::isMoney, "12a5", false},
        {"isMoney", &KZQRule::isMoney, "12.345", false},
        {"isMoney", &KZQRule::isMoney, "-12", false},
        {"isChinese", &KZQRule::isChinese, "物业管家", true},
        {"isChinese", &KZQRule::isChinese, "物业A", false},
        {"isChinese", &KZQRule::isChinese, "", false},
        {"isChinese", &KZQRule::isChinese, "\xe7\x89\xa9\xff", false}, // invalid UTF-8
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.test(c.text), c.expected) << c.rule << "(\"" << c.text << "\")";
}

// Only the listed two-digit codes are accepted; neighbours such as 10, 16, 55 and 90, a single
// digit, three digits and the empty text are refused.
TEST(KZQRuleValidation, AreaCodesAreTheProvinceTable) {
    const std::pair<std::string, bool> cases[] = {
        {"11", true},  {"15", true},  {"23", true}, {"54", true},   {"65", true},
        {"71", true},  {"82", true},  {"91", true}, {"10", false},  {"16", false},
        {"55", false}, {"90", false}, {"1", false}, {"110", false}, {"", false},
    };
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(KZQRule::isAreaCode(code), expected) << code;
}

// isIdCard accepts an 18-character form with a real birth date and a correct check character
// (upper-case X only), or an all-digit 15-character form with a valid date. Leap days follow the
// Gregorian rule: 2000 and 2004 pass, 1900 fails. Other lengths and any non-ASCII character are
// refused.
TEST(KZQRuleValidation, IdCardChecksLengthRegionBirthDateAndCheckCharacter) {
    struct IdCase {
        const char* what;
        std::string text;
        bool expected;
    };
    const IdCase cases[] = {
        {"valid 18", "11010519491231002X", true},
        {"valid 18", withCheckCharacter("44030419850615123"), true},
        {"lower-case x", "11010519491231002x", false},
        {"wrong check", "110105194912310021", false},
        {"15-digit form", "110105491231002", true},
        {"15 with a letter", "11010549123100X", false},
        {"15 with bad date", "110105491331002", false},
        {"14 chars", "11010519491231", false},
        {"16 chars", "1101051949123100", false},
        {"17 chars", "11010519491231002", false},
        {"19 chars", "11010519491231002X1", false},
        {"area 10", withCheckCharacter("10010519491231002"), false},
        {"Feb 30", withCheckCharacter("11010519490230002"), false},
        {"month 13", withCheckCharacter("11010519491331002"), false},
        {"leap day 2000", withCheckCharacter("11010520000229002"), true},
        {"leap day 1900", withCheckCharacter("11010519000229002"), false},
        {"leap day 2004", withCheckCharacter("11010520040229002"), true},
        {"letter inside", "1101051949123A002X", false},
        {"full-width digits", "１１０１０５１９４９１２３１００２Ｘ", false},
        {"emoji", "11010519491231002😀", false},
        {"invalid UTF-8", "110105194912310\xff\xfe\xfd", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KZQRule::isIdCard(c.text), c.expected) << c.what << " " << c.text;
}

// Digits past two decimals are dropped (12.349 gives 1234), and a sign, surrounding whitespace or
// a missing side of the point is accepted. The result covers exactly the int64 range. Any text the
// conversion cannot take gives 0, including one fen past the maximum.
TEST(KZQRuleValidation, YuanTextsConvertToExactFen) {
    const std::pair<std::string, std::int64_t> cases[] = {
        {"0.29", 29},
        {"1.15", 115},
        {"12.34", 1234},
        {"12", 1200},
        {"12.345", 1234},
        {"12.349", 1234},
        {"-1.5", -150},
        {"+2.05", 205},
        {" 3.1\t", 310},
        {".5", 50},
        {"5.", 500},
        {"0", 0},
        {"92233720368547758.07", std::numeric_limits<std::int64_t>::max()},
        {"-92233720368547758.08", std::numeric_limits<std::int64_t>::min()},
        {"92233720368547758.08", 0},
        {"1e3", 0},
        {"12a5", 0},
        {"1.2.3", 0},
        {"1 2", 0},
        {".", 0},
        {"-", 0},
        {"", 0},
        {"一元", 0},
    };
    for (const auto& [text, fen] : cases)
        EXPECT_EQ(KZQRule::moneyFenFromMoneyYuanString(text), fen) << text;
}

TEST(KZQRuleValidation, EmojiAreFoundByComposedCharacter) {
    const std::pair<std::string, bool> cases[] = {
        {"\U0001F600", true},                 // grinning face
        {"报修 \U0001F6BF 好", true},         // shower, among text
        {"\U0001F468\u200D\U0001F469", true}, // joined family sequence
        {"1\u20E3", true},                    // keycap one
        {"\u00A9", true},                     // copyright sign
        {"\u2B50", true},                     // star
        {"\u3297", true},                     // circled ideograph congratulation
        {"\u2122", true},                     // trade mark, in the letterlike block
        {"\u00A9\uFE0F", false},              // with a variation selector it is two units, not a keycap
        {"\U00020000", false},                // supplementary ideograph, outside the emoji planes
        {"物业管家", false},
        {"plain text 123", false},
        {"", false},
        {"\xff\xfe\xf0\x9f", false}, // invalid UTF-8
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(KZQRule::stringContainsEmoji(text), expected) << text;
}

// Membership uses JSON equality, so the string "1" does not match the number 1, and an object or a
// plain value as the container never holds anything.
TEST(KZQRuleValidation, SaveInArrFindsAnEqualElement) {
    const platform::Json array = platform::Json::array({1, "two", platform::Json{{"id", 3}}});
    EXPECT_TRUE(KZQRule::isSaveInArr(array, 1));
    EXPECT_TRUE(KZQRule::isSaveInArr(array, "two"));
    EXPECT_TRUE(KZQRule::isSaveInArr(array, platform::Json{{"id", 3}}));
    EXPECT_FALSE(KZQRule::isSaveInArr(array, "1"));
    EXPECT_FALSE(KZQRule::isSaveInArr(array, platform::Json{{"id", 4}}));
    EXPECT_FALSE(KZQRule::isSaveInArr(platform::Json::array(), 1));
    EXPECT_FALSE(KZQRule::isSaveInArr(platform::Json{{"a", 1}}, 1));
    EXPECT_FALSE(KZQRule::isSaveInArr("two", "two"));
}

// Every rule answers false for std::nullopt, whatever it would say for some text.
TEST(KZQRuleValidation, AbsentTextAnswersNoEverywhere) {
    const std::pair<const char*, TextRule> rules[] = {
        {"isPhone", &KZQRule::isPhone},
        {"isCarNumber", &KZQRule::isCarNumber},
        {"isValidateNum", &KZQRule::isValidateNum},
        {"isValidateEmail", &KZQRule::isValidateEmail},
        {"isNumber", &KZQRule::isNumber},
        {"isEnglish", &KZQRule::isEnglish},
        {"isMoney", &KZQRule::isMoney},
        {"isChinese", &KZQRule::isChinese},
        {"isIdCard", &KZQRule::isIdCard},
        {"isAreaCode", &KZQRule::isAreaCode},
        {"stringContainsEmoji", &KZQRule::stringContainsEmoji},
    };
    for (const auto& [name, rule] : rules)
        EXPECT_FALSE(rule(std::nullopt)) << name;
    // isMoney accepts the empty text, so absent and empty really differ there.
    EXPECT_TRUE(KZQRule::isMoney(std::string{}));
    // An absent amount converts to 0 fen, the same as text that cannot be parsed.
    EXPECT_EQ(KZQRule::moneyFenFromMoneyYuanString(std::nullopt), 0);
}

} // namespace
} // namespace vuvar
