#pragma once
// The app's palette: screens name their colours here instead of writing values. Every named
// colour is opaque.
#include "platform/gfx/Color.h"

#include <array>
#include <optional>
#include <string_view>

namespace vuvar {

class UIColorCommon {
  public:
    static platform::Color colorForBackgoundColor();          // #F7F7F7 screens, comment bar
    static platform::Color colorForDefaultColor();            // #35ABE8 the accent
    static platform::Color colorForDefaultHighlightedColor(); // #188ECB the accent pressed
    static platform::Color colorForDefaultDisabledColor();    // #AEE3FF the accent disabled
    static platform::Color colorForTextPrincipalColor();      // #333333 principal text
    static platform::Color colorForTextDuplicateColor();      // #999999 secondary text
    static platform::Color colorForTextDuplicateBlackColor(); // #666666 darker secondary text
    static platform::Color colorForPlaceholderColor();        // #C1C1C1 placeholders
    static platform::Color colorForButtonDuplicateColor();    // #C1C1C1 inactive buttons, page dots
    static platform::Color colorForLineColor();               // #E0E0E0 separator lines
    static platform::Color colorForTextTipsColor();           // #FF644E tips, emphasis

    // Channels 0-255 (divided by 255 in single precision); alpha 0-1 as given.
    static platform::Color colorForR(double R, double G, double B);
    static platform::Color colorForR_G_B_A(double R, double G, double B, double A);

    // "#35ABE8", "0x35abe8", " 35ABE8 ": six hexadecimal digits behind an optional "0X" and/or
    // "#", blanks and line breaks around ignored. Anything else is opaque black.
    static platform::Color colorWithHexValue(std::string_view hex);
    static platform::Color colorWithHexValue_alpha(std::string_view hex, double alpha);

    // Each of red, green and blue an independent random step of 0...254 out of 255; opaque.
    static platform::Color colorForRandomColor();

    // Writes the components into each pointer that is not null and answers true. Our colours
    // are always RGB, so the monochrome case (grey copied to red, green and blue) and the "no
    // answer" case of other colour models cannot occur.
    static bool red_green_blue_alpha(const platform::Color& color, double* red, double* green, double* blue,
                                     double* alpha);
    // 0 monochrome, 1 RGB: always 1 here.
    static int colorSpaceModel(const platform::Color& color);
    // Red, green, blue, alpha in single precision.
    static std::optional<std::array<float, 4>> arrayFromRGBAComponents(const platform::Color& color);
};

} // namespace vuvar
