/*
 * Builds platform colours from channel values, hexadecimal strings or a random source, and reads
 * the components back. Every named colour goes through colorForR and then colorForR_G_B_A, so all
 * of them share one conversion. Hex parsing first trims and upper-cases the string and removes any
 * prefix, then hexPair reads the three digit pairs.
 */
#include "uikit/UIColorCommon.h"

#include "uikit/NSStringCommon.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <random>

namespace vuvar {

namespace {

// The value of the hexadecimal digits at the start of the pair; 0 when it starts with none.
int hexPair(const icu::UnicodeString& text, int32_t start) {
    int value = 0;
    // Reads exactly two characters. The only caller has already checked that the text is six long,
    // so start + 1 always lies inside it.
    for (int32_t i = start; i < start + 2; ++i) {
        const char16_t c = text[i];
        int digit;
        // Only upper-case letters are accepted, which is why the caller upper-cases the text
        // first. A bad character ends the pair where it stands: "5G" gives 5, "G5" gives 0.
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

platform::Color UIColorCommon::colorForBackgoundColor() {
    return colorForR(0xF7, 0xF7, 0xF7);
}
platform::Color UIColorCommon::colorForDefaultColor() {
    return colorForR(0x35, 0xAB, 0xE8);
}
platform::Color UIColorCommon::colorForDefaultHighlightedColor() {
    return colorForR(0x18, 0x8E, 0xCB);
}
platform::Color UIColorCommon::colorForDefaultDisabledColor() {
    return colorForR(0xAE, 0xE3, 0xFF);
}
platform::Color UIColorCommon::colorForTextPrincipalColor() {
    return colorForR(0x33, 0x33, 0x33);
}
platform::Color UIColorCommon::colorForTextDuplicateColor() {
    return colorForR(0x99, 0x99, 0x99);
}
platform::Color UIColorCommon::colorForTextDuplicateBlackColor() {
    return colorForR(0x66, 0x66, 0x66);
}
platform::Color UIColorCommon::colorForPlaceholderColor() {
    return colorForR(0xC1, 0xC1, 0xC1);
}
platform::Color UIColorCommon::colorForButtonDuplicateColor() {
    return colorForR(0xC1, 0xC1, 0xC1);
}
platform::Color UIColorCommon::colorForLineColor() {
    return colorForR(0xE0, 0xE0, 0xE0);
}
platform::Color UIColorCommon::colorForTextTipsColor() {
    return colorForR(0xFF, 0x64, 0x4E);
}

platform::Color UIColorCommon::colorForR(double R, double G, double B) {
    return colorForR_G_B_A(R, G, B, 1);
}

platform::Color UIColorCommon::colorForR_G_B_A(double R, double G, double B, double A) {
    // The division is done in float and then widened, so 0x35 (53) gives 53 / 255 rounded to
    // float, not the exact double. Alpha is never divided.
    auto channel = [](double v) { return static_cast<double>(static_cast<float>(v) / 255.0f); };
    return {channel(R), channel(G), channel(B), A};
}

platform::Color UIColorCommon::colorWithHexValue(std::string_view hex) {
    return colorWithHexValue_alpha(hex, 1);
}

platform::Color UIColorCommon::colorWithHexValue_alpha(std::string_view hex, double alpha) {
    const std::string trimmed = NSStringCommon::stringByTrimingWhitespace(hex);
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(trimmed);
    // Upper-casing lets lowercase digits and a "0x" prefix match the upper-case checks. The root
    // locale keeps the result the same whatever the user's language.
    text.toUpper(icu::Locale::getRoot());
    if (text.length() < 6) return platform::Color::black();
    // Both prefixes are looked for, in this order, so "0X#35ABE8" reads too.
    if (text.startsWith(u"0X")) text.remove(0, 2);
    if (text.startsWith(u"#")) text.remove(0, 1);
    // Checked again after the prefixes are removed. "#35ABE8" is 7 long, becomes 6 and passes;
    // "#35ABE" passes the first check but drops to 5 and gives black.
    if (text.length() != 6) return platform::Color::black();
    return colorForR_G_B_A(hexPair(text, 0), hexPair(text, 2), hexPair(text, 4), alpha);
}

platform::Color UIColorCommon::colorForRandomColor() {
    // Seeded once from the random device on the first call; later calls continue the same
    // sequence.
    static std::mt19937 generator{std::random_device{}()};
    // The remainder is 0...254, so a channel reaches at most 254/255 and never 1.
    auto channel = [] { return static_cast<double>(generator() % 255) / 255.0; };
    const double r = channel(), g = channel(), b = channel();
    return {r, g, b, 1};
}

bool UIColorCommon::red_green_blue_alpha(const platform::Color& color, double* red, double* green,
                                         double* blue, double* alpha) {
    if (red) *red = color.r;
    if (green) *green = color.g;
    if (blue) *blue = color.b;
    if (alpha) *alpha = color.a;
    return true;
}

int UIColorCommon::colorSpaceModel(const platform::Color&) {
    return 1;
}

std::optional<std::array<float, 4>> UIColorCommon::arrayFromRGBAComponents(const platform::Color& color) {
    double r, g, b, a;
    if (!red_green_blue_alpha(color, &r, &g, &b, &a)) return std::nullopt;
    return std::array<float, 4>{float(r), float(g), float(b), float(a)};
}

} // namespace vuvar
