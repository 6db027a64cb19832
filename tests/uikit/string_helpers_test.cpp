/*
 * Tests the string, list, JSON, folder, digest and small object helpers through tables of inputs
 * and expected outputs, each case named in its failure message. Lengths and masks count UTF-16
 * units, so the thumb counts as two, and a cut never leaves half a character. Measured text sizes
 * come back in whole points and never exceed the box they are measured in.
 */
#include "platform/gfx/TextLayout.h"
#include "tests/support/TempDir.h"
#include "uikit/NSArrayExtend.h"
#include "uikit/NSObjectExtend.h"
#include "uikit/NSObjectJSONCategories.h"
#include "uikit/NSStringCommon.h"
#include "uikit/NSStringExtend.h"
#include "uikit/NSStringFile.h"
#include "uikit/NSStringPassword.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

using platform::Json;
using platform::Size;
using namespace vuvar;
using namespace std::string_literals;

// The empty text is one line, and a trailing break adds an empty last line: "\n\n" has two breaks,
// so three lines.
TEST(StringHelpersTest, LineCountIsLineBreaksPlusOne) {
    const struct {
        const char* text;
        std::size_t lines;
    } cases[] = {{"", 1}, {"one", 1}, {"one\n", 2}, {"a\nb\nc", 3}, {"\n\n", 3}};
    for (const auto& c : cases)
        EXPECT_EQ(NSStringCommon::numberOfLines(c.text), c.lines) << c.text;
}

// trim removes spaces and tabs, including ideographic and no-break spaces, but keeps line breaks;
// stringByTrimingWhitespace removes line breaks too. So "\r\n\t" becomes "\r\n" with the first and
// "" with the second.
TEST(StringHelpersTest, TrimmingKeepsOrDropsLineBreaks) {
    const struct {
        std::string text, trimmed, trimmedWithLineBreaks;
    } cases[] = {
        {" \t a b \t", "a b", "a b"},
        {"\n a \n", "\n a \n", "a"},
        {"\u3000张三\u00a0", "张三", "张三"}, // ideographic and no-break spaces
        {"\r\n\t", "\r\n", ""},
        {"", "", ""},
        {" \xff ", "\xff", "\xff"}, // a broken byte is kept, never split
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NSStringCommon::trim(c.text), c.trimmed) << c.text;
        EXPECT_EQ(NSStringCommon::stringByTrimingWhitespace(c.text), c.trimmedWithLineBreaks) << c.text;
    }
}

// The first count keeps characters at the start, the second at the end, and the rest become stars.
// When the two counts reach the whole length nothing is masked, and a negative count keeps
// nothing, so -2 and 4 star seven of the eleven digits.
TEST(StringHelpersTest, MaskingKeepsTheEndsAndNeverSplitsACharacter) {
    const struct {
        const char* text;
        int left, right;
        const char* masked;
    } cases[] = {
        {"13812345678", 3, 4, "138****5678"},
        {"13812345678", 6, 6, "13812345678"},
        {"13812345678", 0, 0, "***********"},
        {"13812345678", -2, 4, "*******5678"},
        {"张三丰", 1, 1, "张*丰"},
        // The thumb takes two units: cutting after one unit gives the whole thumb up to the mask.
        {"a👍bcd", 2, 1, "a****d"},
        {"ab👍d", 1, 2, "a***d"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NSStringCommon::shieldAndShowLeftCount(c.text, c.left, c.right), c.masked) << c.text;
    // a counts 1, the thumb 2 and 张 1, giving 4; the mask cases star per unit, so "a👍bcd" with 2
    // and 1 keeps a and d and stars the other 4 units.
    EXPECT_EQ(NSStringCommon::length("a👍张"), 4u);
}

// Trailing zeros and a bare point are not shown: 12.5 prints as 12.5 rather than 12.50, and zero
// as 0.
TEST(StringHelpersTest, PricesShowOnlyTheDecimalsTheyNeed) {
    const struct {
        float value;
        const char* text;
    } cases[] = {{12, "12"}, {12.5f, "12.5"}, {12.25f, "12.25"}, {0.1f, "0.1"}, {0.05f, "0.05"}, {0, "0"}};
    for (const auto& c : cases)
        EXPECT_EQ(NSStringCommon::getPriceDescWithFloat(c.value), c.text) << c.value;
}

TEST(StringHelpersTest, MeasuredSizesAreWholePointsCappedAtTheBox) {
    const auto font = platform::Font::system(14);
    const Size wide{1000, 1000};
    const Size shortText = NSStringCommon::getSizeWithFont("物业", font, wide);
    const Size longText = NSStringCommon::getSizeWithFont("物业管理服务中心", font, wide);
    EXPECT_GT(shortText.width, 0);
    EXPECT_GT(longText.width, shortText.width);
    EXPECT_EQ(longText.height, shortText.height);
    // Comparing with floor proves the sizes are whole points.
    EXPECT_EQ(longText.width, std::floor(longText.width));
    EXPECT_EQ(longText.height, std::floor(longText.height));

    // Wrapped into a narrow box it grows downwards, within the box's width.
    const Size wrapped = NSStringCommon::getSizeWithFont("物业管理服务中心", font, {40, 1000});
    EXPECT_LE(wrapped.width, 40);
    EXPECT_GT(wrapped.height, shortText.height);
    EXPECT_EQ(NSStringCommon::getHeightWithFont("物业管理服务中心", font, {40, 1000}), wrapped.height);
    EXPECT_EQ(NSStringCommon::getWidthWithFont("物业管理服务中心", font, {40, 1000}), wrapped.width);

    // A box smaller than the text caps both sides, so the result is exactly the 10 by 5 box.
    EXPECT_EQ(NSStringCommon::getSizeWithFont("物业管理服务中心", font, {10, 5}), (Size{10, 5}));
    // Empty text measures zero by zero, whatever the box.
    EXPECT_EQ(NSStringCommon::getSizeWithFont("", font, wide), (Size{0, 0}));
    // A bigger font measures bigger; the cached attributes are the same objects every time.
    EXPECT_GT(NSStringCommon::getWidthWithFont("物业", platform::Font::system(20), wide), shortText.width);
    // Comparing addresses proves the same cached object comes back, not just an equal copy.
    EXPECT_EQ(&NSStringCommon::titleAttributes(), &NSStringCommon::titleAttributes());
    EXPECT_EQ(NSStringCommon::titleAttributes().font.size, 16);
    EXPECT_EQ(NSStringCommon::contentAttributes().font.size, 14);
    EXPECT_GT(NSStringCommon::sizeWithAttributes("物业", NSStringCommon::titleAttributes(), wide).width,
              NSStringCommon::sizeWithAttributes("物业", NSStringCommon::contentAttributes(), wide).width);
}

TEST(StringHelpersTest, DigestsAreLowerCaseHex) {
    // The expected digests are lowercase hex: 32 digits for MD5, 40 for SHA-1.
    EXPECT_EQ(NSStringPassword::md5("abc"), "9098b617171e5464c43a69093fed6963");
    EXPECT_EQ(NSStringPassword::sha1("abc"), "a9d6c8324dd7c13bf798e82164c14c0bfe27f39f");
    // MD5 stops at a zero byte, SHA-1 takes everything.
    EXPECT_EQ(NSStringPassword::md5("abc\0def"s), NSStringPassword::md5("abc"));
    EXPECT_EQ(NSStringPassword::sha1("abc\0def"s), "488c6052f7c1139f2d0b0d964792466aee4c75e0");
}

TEST(StringHelpersTest, ListOperations) {
    EXPECT_EQ(NSArrayExtend::string(Json{1, 2, 3}), "1,2,3");
    EXPECT_EQ(NSArrayExtend::string(Json{"a", "b"}), "a,b");
    EXPECT_EQ(NSArrayExtend::string(Json::array()), "");

    // Repeats and order are ignored: {1, 2, 2, 3} counts as equal to {3, 1, 2}.
    EXPECT_TRUE(NSArrayExtend::compareIgnoreObjectOrderWithArray(Json{1, 2, 2, 3}, Json{3, 1, 2}));
    EXPECT_FALSE(NSArrayExtend::compareIgnoreObjectOrderWithArray(Json{1, 2}, Json{1, 3}));

    // The intersection keeps the first list's order and repeats, so both a's stay and b is
    // dropped. A null or empty side gives nullopt instead of an empty list.
    EXPECT_EQ(NSArrayExtend::arrayForIntersectionWithOtherArray(Json{"a", "b", "a", "c"}, Json{"c", "a"}),
              (Json{"a", "a", "c"}));
    EXPECT_EQ(NSArrayExtend::arrayForIntersectionWithOtherArray(Json{"a"}, nullptr), std::nullopt);
    EXPECT_EQ(NSArrayExtend::arrayForIntersectionWithOtherArray(Json::array(), Json{"a"}), std::nullopt);

    // Minus removes every copy of a value found in the other list, so both a's go; a null other
    // list returns the first unchanged.
    EXPECT_EQ(NSArrayExtend::arrayForMinusWithOtherArray(Json{"a", "b", "a", "c"}, Json{"a"}),
              (Json{"b", "c"}));
    EXPECT_EQ(NSArrayExtend::arrayForMinusWithOtherArray(Json{"a", "b"}, nullptr), (Json{"a", "b"}));
}

TEST(StringHelpersTest, JsonTextsOnlyForDictionariesAndLists) {
    // Keys come out in sorted order, id before name, with the Chinese text left unescaped.
    EXPECT_EQ(NSObjectJSONCategories::ToJSONData(Json{{"name", "张三"}, {"id", 1}}),
              R"({"id":1,"name":"张三"})");
    // Only dictionaries and lists give text. A bare string gives nullopt, and so does a list
    // holding a byte that is not valid UTF-8.
    EXPECT_EQ(NSObjectJSONCategories::ToJSONData(Json("text")), std::nullopt);
    EXPECT_EQ(NSObjectJSONCategories::ToJSONData(Json{"\xff"}), std::nullopt);
    EXPECT_EQ(NSObjectJSONCategories::JSONStingWithEncoding(Json{"张三"}, "UTF-8"), R"(["张三"])");
    // An encoding that cannot hold the text gives nullopt: the Chinese list fails in US-ASCII
    // while the ASCII-only list passes.
    EXPECT_EQ(NSObjectJSONCategories::JSONStingWithEncoding(Json{"张三"}, "US-ASCII"), std::nullopt);
    EXPECT_EQ(NSObjectJSONCategories::JSONStingWithEncoding(Json{"ab"}, "US-ASCII"), R"(["ab"])");
}

TEST(StringHelpersTest, SubFoldersAreCreatedInTheDataFolder) {
    // TempHome points the home folder at a temporary directory, so Documents and Library/Caches
    // resolve beneath it.
    support::TempHome home;
    EXPECT_EQ(NSStringFile::documentFolder(), (home.path() / "Documents").string());
    EXPECT_EQ(NSStringFile::cachesFolder(), (home.path() / "Library/Caches").string());

    const std::string ads = NSStringFile::createSubFolder(NSStringFile::documentFolder(), "ads/2025");
    EXPECT_EQ(ads, NSStringFile::documentFolder() + "/ads/2025");
    EXPECT_TRUE(std::filesystem::is_directory(ads));
    // Asking for a folder that already exists succeeds and returns the same path.
    EXPECT_EQ(NSStringFile::createSubFolder(NSStringFile::documentFolder(), "ads/2025"), ads);

    // A file in the way: the path still comes back, nothing is overwritten.
    std::ofstream(home.path() / "taken") << "keep";
    const std::string taken = NSStringFile::createSubFolder(home.path().string(), "taken");
    EXPECT_EQ(taken, (home.path() / "taken").string());
    EXPECT_TRUE(std::filesystem::is_regular_file(taken));
}

TEST(StringHelpersTest, SmallObjectAndDateOperations) {
    int value = 0;
    // address renders a pointer as 0x-prefixed text: the same pointer gives equal text, and the
    // next int's address gives different text.
    EXPECT_EQ(NSObjectExtend::address(&value), NSObjectExtend::address(&value));
    EXPECT_NE(NSObjectExtend::address(&value), NSObjectExtend::address(&value + 1));
    EXPECT_TRUE(NSObjectExtend::address(&value).starts_with("0x"));
    // Double precision: a present-day timestamp keeps its seconds and fractions.
    EXPECT_DOUBLE_EQ(NSStringExtend::date("1765000001.5 seconds"), 1765000001.5);
    // A text with no number at its start gives 0, while words after a number, as in the line
    // above, are ignored.
    EXPECT_EQ(NSStringExtend::date("soon"), 0);
}
