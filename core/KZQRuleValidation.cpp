// The input validation rules of KZQRule: pattern tests, the national ID number check, yuan-to-fen
// conversion and emoji detection. Texts arrive as UTF-8 and are matched as UTF-16 with ICU, so
// character classes and lengths count the way the forms that feed them do.
#include "core/KZQRule.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>

namespace vuvar {

namespace {

// Compiled once and shared: a RegexPattern is immutable, and each test makes its own matcher.
std::unique_ptr<const icu::RegexPattern> compile(const char* pattern) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    std::unique_ptr<const icu::RegexPattern> compiled(
        icu::RegexPattern::compile(icu::UnicodeString::fromUTF8(pattern), parseError, status));
    if (U_FAILURE(status)) return nullptr;
    return compiled;
}

// YES when the whole text matches, whatever anchors the pattern carries.
bool wholeMatch(const std::unique_ptr<const icu::RegexPattern>& pattern,
                const std::optional<std::string>& text) {
    if (!text || !pattern) return false;
    // Invalid UTF-8 becomes U+FFFD here, which none of the patterns accept.
    const icu::UnicodeString input = icu::UnicodeString::fromUTF8(*text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(input, status));
    if (U_FAILURE(status) || !matcher) return false;
    const bool matched = matcher->matches(status);
    return U_SUCCESS(status) && matched;
}

// Two-digit province-level codes that open a national ID number, with their regions.
constexpr std::array<std::pair<std::string_view, std::string_view>, 35> kAreaCodes{{
    {"11", "北京"}, {"12", "天津"},   {"13", "河北"}, {"14", "山西"}, {"15", "内蒙古"}, {"21", "辽宁"},
    {"22", "吉林"}, {"23", "黑龙江"}, {"31", "上海"}, {"32", "江苏"}, {"33", "浙江"},   {"34", "安徽"},
    {"35", "福建"}, {"36", "江西"},   {"37", "山东"}, {"41", "河南"}, {"42", "湖北"},   {"43", "湖南"},
    {"44", "广东"}, {"45", "广西"},   {"46", "海南"}, {"50", "重庆"}, {"51", "四川"},   {"52", "贵州"},
    {"53", "云南"}, {"54", "西藏"},   {"61", "陕西"}, {"62", "甘肃"}, {"63", "青海"},   {"64", "宁夏"},
    {"65", "新疆"}, {"71", "台湾"},   {"81", "香港"}, {"82", "澳门"}, {"91", "国外"},
}};

bool isAsciiDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool allAsciiDigits(const icu::UnicodeString& text, int32_t start, int32_t length) {
    for (int32_t i = start; i < start + length; ++i)
        if (!isAsciiDigit(text.charAt(i))) return false;
    return true;
}

// The check character of the first 17 digits (GB 11643): weighted sum modulo 11.
char16_t idCardCheckCharacter(const icu::UnicodeString& first17) {
    static constexpr std::array<int, 17> weights{7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    static constexpr std::u16string_view checkCharacters = u"10X98765432";
    int sum = 0;
    for (int32_t i = 0; i < 17; ++i)
        sum += (first17.charAt(i) - u'0') * weights[static_cast<size_t>(i)];
    return checkCharacters[static_cast<size_t>(sum % 11)];
}

// The digits of text[start, start + length) as an integer; nullopt when one is not an ASCII digit.
std::optional<int> digitsValue(const icu::UnicodeString& text, int32_t start, int32_t length) {
    if (!allAsciiDigits(text, start, length)) return std::nullopt;
    int value = 0;
    for (int32_t i = start; i < start + length; ++i)
        value = value * 10 + (text.charAt(i) - u'0');
    return value;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// A single unit that the phone keyboards offer as an emoji (arrows, symbols, dingbats, marks).
bool isSingleUnitEmoji(char16_t h) {
    if (h >= 0x2100 && h <= 0x27FF) return true;
    if (h >= 0x2B05 && h <= 0x2B07) return true;
    if (h >= 0x2934 && h <= 0x2935) return true;
    if (h >= 0x3297 && h <= 0x3299) return true;
    switch (h) {
    case 0xA9:
    case 0xAE:
    case 0x303D:
    case 0x3030:
    case 0x2B55:
    case 0x2B1C:
    case 0x2B1B:
    case 0x2B50:
        return true;
    default:
        return false;
    }
}

// One composed character sequence (grapheme cluster) of UTF-16 units.
bool isEmojiSequence(const icu::UnicodeString& text, int32_t start, int32_t end) {
    const int32_t length = end - start;
    if (length <= 0) return false;
    const char16_t h = text.charAt(start);
    if (isHighSurrogate(h)) {
        if (length < 2) return false;
        const char16_t l = text.charAt(start + 1);
        const long codePoint =
            (static_cast<long>(h) - 0xD800) * 0x400 + (static_cast<long>(l) - 0xDC00) + 0x10000;
        return codePoint >= 0x1D000 && codePoint <= 0x1F77F;
    }
    if (length >= 2) return text.charAt(start + 1) == 0x20E3; // keycap: "1⃣"
    return isSingleUnitEmoji(h);
}

} // namespace

bool KZQRule::isPhone(const std::optional<std::string>& text) {
    static const auto pattern = compile(R"(^1[3-8]\d{9}$)");
    return wholeMatch(pattern, text);
}

bool KZQRule::isCarNumber(const std::optional<std::string>& text) {
    // [一-龥]: the common CJK ideographs U+4E00..U+9FA5 (the province's one-character name).
    static const auto pattern = compile(R"(^[\u4e00-\u9fa5]{1}[A-Z]{1}[A-Z_0-9]{5}$)");
    return wholeMatch(pattern, text);
}

bool KZQRule::isValidateNum(const std::optional<std::string>& text) {
    static const auto pattern = compile(R"([A-Z0-9a-z])");
    return wholeMatch(pattern, text);
}

bool KZQRule::isValidateEmail(const std::optional<std::string>& text) {
    static const auto pattern = compile(R"([A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4})");
    return wholeMatch(pattern, text);
}

bool KZQRule::isNumber(const std::optional<std::string>& text) {
    static const auto pattern = compile(R"(^(\d+)$)");
    return wholeMatch(pattern, text);
}

bool KZQRule::isEnglish(const std::optional<std::string>& text) {
    static const auto pattern = compile(R"([A-Za-z]+)");
    return wholeMatch(pattern, text);
}

bool KZQRule::isMoney(const std::optional<std::string>& text) {
    // The point is literal: "12.5" and "12" are amounts, "12a5" is not.
    static const auto pattern = compile(R"(^[0-9]*(\.)?([0-9]{1,2})?$)");
    return wholeMatch(pattern, text);
}

bool KZQRule::isChinese(const std::optional<std::string>& text) {
    static const auto pattern = compile(R"((^[\u4e00-\u9fa5]+$))");
    return wholeMatch(pattern, text);
}

bool KZQRule::isAreaCode(const std::optional<std::string>& text) {
    if (!text) return false;
    return std::any_of(kAreaCodes.begin(), kAreaCodes.end(),
                       [&](const auto& entry) { return entry.first == *text; });
}

bool KZQRule::isIdCard(const std::optional<std::string>& text) {
    if (!text) return false;
    icu::UnicodeString number = icu::UnicodeString::fromUTF8(*text);

    // Too short to be either form.
    if (number.length() < 15) return false;

    // The older 15-digit form: widen to 18 with the century "19" and a computed check character.
    if (number.length() == 15) {
        if (!allAsciiDigits(number, 0, 15)) return false;
        icu::UnicodeString widened(number, 0, 6);
        widened.append(u"19").append(number, 6, 9);
        widened.append(static_cast<UChar>(idCardCheckCharacter(widened)));
        number = widened;
    }

    // The first two characters name a region.
    std::string areaCode;
    icu::UnicodeString(number, 0, 2).toUTF8String(areaCode);
    if (!isAreaCode(areaCode)) return false;

    // The birth date (yyyyMMdd from the seventh character) is a real calendar day.
    const auto year = digitsValue(number, 6, 4);
    const auto month = digitsValue(number, 10, 2);
    const auto day = digitsValue(number, 12, 2);
    if (!year || !month || !day) return false;
    const std::chrono::year_month_day birthDate{std::chrono::year{*year},
                                                std::chrono::month{static_cast<unsigned>(*month)},
                                                std::chrono::day{static_cast<unsigned>(*day)}};
    if (!birthDate.ok()) return false;

    // From here on only the 18-character form.
    if (number.length() != 18) return false;

    // Seventeen digits and a digit or 'X'.
    const char16_t last = number.charAt(17);
    if (!allAsciiDigits(number, 0, 17) || !(isAsciiDigit(last) || last == u'X')) return false;

    // The last character is the check character of the first seventeen.
    return last == idCardCheckCharacter(number);
}

std::int64_t KZQRule::moneyFenFromMoneyYuanString(const std::optional<std::string>& text) {
    if (!text) return 0;
    std::string_view s = *text;
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);

    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }

    // Whole fen as an unsigned magnitude; the limit allows the most negative int64 exactly.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : std::numeric_limits<std::int64_t>::max();
    std::uint64_t fen = 0;
    bool sawDigit = false;
    bool sawPoint = false;
    int fractionDigits = 0;
    for (const char c : s) {
        if (c == '.') {
            if (sawPoint) return 0;
            sawPoint = true;
            continue;
        }
        if (c < '0' || c > '9') return 0;
        sawDigit = true;
        if (sawPoint && fractionDigits == 2) continue; // below a fen: truncated
        if (sawPoint) ++fractionDigits;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        if (fen > (limit - digit) / 10) return 0;
        fen = fen * 10 + digit;
    }
    if (!sawDigit) return 0;
    for (; fractionDigits < 2; ++fractionDigits) {
        if (fen > limit / 10) return 0;
        fen *= 10;
    }
    if (!negative) return static_cast<std::int64_t>(fen);
    return fen == (std::uint64_t{1} << 63) ? std::numeric_limits<std::int64_t>::min()
                                           : -static_cast<std::int64_t>(fen);
}

bool KZQRule::stringContainsEmoji(const std::optional<std::string>& text) {
    if (!text) return false;
    const icu::UnicodeString units = icu::UnicodeString::fromUTF8(*text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !characters) return false;
    characters->setText(units);
    int32_t start = characters->first();
    for (int32_t end = characters->next(); end != icu::BreakIterator::DONE;
         start = end, end = characters->next())
        if (isEmojiSequence(units, start, end)) return true;
    return false;
}

bool KZQRule::isSaveInArr(const platform::Json& array, const platform::Json& object) {
    if (!array.is_array()) return false;
    return std::find(array.begin(), array.end(), object) != array.end();
}

} // namespace vuvar
