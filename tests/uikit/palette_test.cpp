/*
 * Checks the shared colour and font helpers against fixed values. Palette colours are compared as
 * 0xRRGGBB integers through the local rgb helper, and font roles as system fonts of given sizes.
 * The conversion tests cover bytes to channels, hex text with its fallback to black, the random
 * colour's range and the component readers.
 */
#include "uikit/UIColorCommon.h"
#include "uikit/UIFontCommon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

using platform::Color;
using vuvar::UIColorCommon;
using vuvar::UIFontCommon;

namespace {

// 0xRRGGBB of a colour, each channel rounded back to 0-255.
std::uint32_t rgb(const Color& c) {
    // Each channel is scaled to 0–255 and rounded, so a single-precision value such as 51 / 255
    // still gives 51.
    auto channel = [](double v) { return static_cast<std::uint32_t>(std::lround(v * 255)); };
    // The channels are packed into one integer, e.g. 0x35, 0xAB and 0xE8 become 0x35ABE8.
    return channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

} // namespace

TEST(PaletteTest, EveryNamedColourHasItsValueAndIsOpaque) {
    const struct {
        const char* name;
        Color color;
        std::uint32_t expected;
    } cases[] = {
        {"background", UIColorCommon::colorForBackgoundColor(), 0xF7F7F7},
        {"default", UIColorCommon::colorForDefaultColor(), 0x35ABE8},
        {"highlighted", UIColorCommon::colorForDefaultHighlightedColor(), 0x188ECB},
        {"disabled", UIColorCommon::colorForDefaultDisabledColor(), 0xAEE3FF},
        {"principal", UIColorCommon::colorForTextPrincipalColor(), 0x333333},
        {"duplicate", UIColorCommon::colorForTextDuplicateColor(), 0x999999},
        {"duplicateBlack", UIColorCommon::colorForTextDuplicateBlackColor(), 0x666666},
        {"placeholder", UIColorCommon::colorForPlaceholderColor(), 0xC1C1C1},
        {"buttonDuplicate", UIColorCommon::colorForButtonDuplicateColor(), 0xC1C1C1},
        {"line", UIColorCommon::colorForLineColor(), 0xE0E0E0},
        {"tips", UIColorCommon::colorForTextTipsColor(), 0xFF644E},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rgb(c.color), c.expected) << c.name;
        // Every palette colour must be fully opaque, with alpha exactly 1.
        EXPECT_EQ(c.color.a, 1.0) << c.name;
    }
}

TEST(PaletteTest, FontRolesAreTheRegularSystemFontAtTheirSizes) {
    const struct {
        platform::Font font;
        double size;
    } cases[] = {
        {UIFontCommon::fontForTextTitleFont(), 15},
        {UIFontCommon::fontForTextContentFont(), 14},
        {UIFontCommon::fontForTextTipsFont(), 12},
        {UIFontCommon::fontForSize(21.5), 21.5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.font, platform::Font::system(c.size)) << c.size;
}

TEST(PaletteTest, ChannelsAreDividedBy255InSinglePrecisionAndAlphaPassesThrough) {
    const Color c = UIColorCommon::colorForR_G_B_A(51, 255, 0, 0.25);
    // The expected value is divided in float and then widened, so exact equality holds only if the
    // helper also divides in single precision.
    EXPECT_EQ(c.r, static_cast<double>(51.0f / 255.0f));
    EXPECT_EQ(c.g, 1.0);
    EXPECT_EQ(c.b, 0.0);
    EXPECT_EQ(c.a, 0.25);
    // colorForR gives the same channels as colorForR_G_B_A with alpha 1.
    EXPECT_EQ(UIColorCommon::colorForR(51, 255, 0), c.withAlpha(1));
}

TEST(PaletteTest, HexTextsReadSixDigitsBehindOptionalPrefixes) {
    const struct {
        const char* text;
        std::uint32_t expected; // black is 0
    } cases[] = {
        {" 0x35abe8 ", 0x35ABE8},
        {"#188ecb", 0x188ECB},
        {"0X#35ABE8", 0x35ABE8},
        {"\n35ABE8\t", 0x35ABE8},
        {"#FFF", 0},
        {"35ABE8FF", 0},
        {"", 0},
        {"#35ABE", 0},
        {"#3 5ABE8", 0},
        {"#GG0000", 0x000000},
        {"#0G1122", 0x001122},
        {"＃35ABE8", 0},
    };
    for (const auto& c : cases) {
        const Color color = UIColorCommon::colorWithHexValue(c.text);
        EXPECT_EQ(rgb(color), c.expected) << c.text;
        // Alpha stays 1 whether or not the text could be read.
        EXPECT_EQ(color.a, 1.0) << c.text;
    }
}

TEST(PaletteTest, HexAlphaAppliesOnlyToAColourThatWasRead) {
    const Color half = UIColorCommon::colorWithHexValue_alpha("#35ABE8", 0.5);
    EXPECT_EQ(rgb(half), 0x35ABE8u);
    EXPECT_EQ(half.a, 0.5);
    // For text that cannot be read the given alpha is not applied: the result equals
    // Color::black().
    EXPECT_EQ(UIColorCommon::colorWithHexValue_alpha("", 0.5), Color::black());
    EXPECT_EQ(UIColorCommon::colorWithHexValue_alpha("#FFF", 0.5), Color::black());
}

TEST(PaletteTest, RandomColoursAreOpaqueStepsBelowFullIntensityAndVary) {
    bool varied = false;
    const Color first = UIColorCommon::colorForRandomColor();
    for (int i = 0; i < 200; ++i) {
        const Color c = UIColorCommon::colorForRandomColor();
        for (double v : {c.r, c.g, c.b}) {
            EXPECT_GE(v, 0.0);
            // Each channel is at most 254/255; the small tolerance absorbs rounding in the
            // division.
            EXPECT_LE(v, 254.0 / 255.0 + 1e-12);
            // Each channel is a whole multiple of 1/255.
            EXPECT_NEAR(v * 255, std::round(v * 255), 1e-9);
        }
        EXPECT_EQ(c.a, 1.0);
        // Passes once any of the 200 colours differs from the first one.
        varied = varied || !(c == first);
    }
    EXPECT_TRUE(varied);
}

TEST(PaletteTest, ComponentsComeOutAsRGBAWhereAsked) {
    const Color c{0.25, 0.5, 0.75, 0.4};
    double r = -1, b = -1, a = -1;
    // A null pointer for green is skipped while the other three are filled in, and the call
    // reports true.
    EXPECT_TRUE(UIColorCommon::red_green_blue_alpha(c, &r, nullptr, &b, &a));
    EXPECT_EQ(r, 0.25);
    EXPECT_EQ(b, 0.75);
    EXPECT_EQ(a, 0.4);
    EXPECT_EQ(UIColorCommon::colorSpaceModel(c), 1);
    const auto components = UIColorCommon::arrayFromRGBAComponents(c);
    ASSERT_TRUE(components);
    // The components come out as four floats in red, green, blue, alpha order.
    EXPECT_EQ(*components, (std::array<float, 4>{0.25f, 0.5f, 0.75f, 0.4f}));
}
