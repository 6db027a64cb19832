#pragma once
// Text operations every screen shares: measuring for layout, trimming, line counting, masking and
// price texts. Texts are UTF-8; where a length matters it is counted in UTF-16 units (what the
// phone's text type counts), but a text is only ever cut between whole characters.
#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vuvar {

class NSStringCommon {
  public:
    // How a text is set for measuring: font, background and text colour.
    struct Attributes {
        platform::Font font;
        platform::Color backgroundColor = platform::Color::clear();
        platform::Color foregroundColor = platform::Color::black();
    };

    // Built on first use and kept for the run: the same objects on every call.
    // Titles: system 16 on clear, black. Contents: system 14 on clear, dark grey.
    static Attributes& titleAttributes();
    static Attributes& contentAttributes();

    // The size the text layout suggests for the text within `size` (words wrapped).
    static platform::Size sizeWithAttributes(std::string_view text, const Attributes& attributes,
                                             platform::Size constrainedToSize);
    // The text's size in the font, wrapped within `size`: each side raised to the next whole
    // point, then capped at the size given. The empty text measures 0 x 0.
    static platform::Size getSizeWithFont(std::string_view text, const platform::Font& font,
                                          platform::Size constrainedToSize);
    static double getHeightWithFont(std::string_view text, const platform::Font& font,
                                    platform::Size constrainedToSize);
    static double getWidthWithFont(std::string_view text, const platform::Font& font,
                                   platform::Size constrainedToSize);

    // Without leading and trailing spaces and tabs (any Unicode space); line breaks stay.
    static std::string trim(std::string_view text);
    // Without leading and trailing spaces, tabs and line breaks.
    static std::string stringByTrimingWhitespace(std::string_view text);
    // Line breaks plus one: the empty text and a text without a line break both have one line.
    static std::size_t numberOfLines(std::string_view text);
    // The first `left` and last `rightCount` characters kept, every one between them shown as
    // "*"; the text itself when left + rightCount is not smaller than its length. A kept part
    // that would end inside a character (an emoji, a combined sign) gives that character up.
    static std::string shieldAndShowLeftCount(std::string_view text, std::int64_t left,
                                              std::int64_t rightCount);
    // "12", "12.5" or "12.25": as few decimals (up to two) as the value needs in single precision.
    static std::string getPriceDescWithFloat(float value);

    // The text's length in UTF-16 units.
    static std::size_t length(std::string_view text);
};

} // namespace vuvar
