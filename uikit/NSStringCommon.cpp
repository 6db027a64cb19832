#include "uikit/NSStringCommon.h"

#include "platform/gfx/TextLayout.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <vector>

namespace vuvar {

namespace {

bool isSpace(UChar32 c) {
    return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR;
}

bool isLineBreak(UChar32 c) {
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// The text without the leading and trailing code points `drop` accepts. An invalid UTF-8
// sequence is never dropped, so nothing after it is lost either.
template <class Drop> std::string trimmed(std::string_view text, Drop drop) {
    const char* s = text.data();
    const auto length = static_cast<int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
    int32_t start = 0;
    while (start < length) {
        int32_t next = start;
        UChar32 c;
        U8_NEXT(s, next, length, c);
        if (c < 0 || !drop(c)) break;
        start = next;
    }
    int32_t end = length;
    while (end > start) {
        int32_t previous = end;
        UChar32 c;
        U8_PREV(s, start, previous, c);
        if (c < 0 || !drop(c)) break;
        end = previous;
    }
    return std::string(text.substr(std::size_t(start), std::size_t(end - start)));
}

// Character (grapheme cluster) boundaries of a text, so a cut never splits an emoji or a letter
// from its combining marks. Code point boundaries when ICU has no break rules.
class CharacterBoundaries {
  public:
    explicit CharacterBoundaries(const icu::UnicodeString& text) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> iterator(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (iterator && U_SUCCESS(status)) {
            iterator->setText(text);
            for (int32_t b = iterator->first(); b != icu::BreakIterator::DONE; b = iterator->next())
                m_boundaries.push_back(b);
        } else {
            for (int32_t b = 0; b < text.length(); b = text.moveIndex32(b, 1))
                m_boundaries.push_back(b);
            m_boundaries.push_back(text.length());
        }
    }
    // The last boundary at or before pos (0 is always one).
    int32_t atOrBefore(int32_t pos) const {
        return *std::prev(std::upper_bound(m_boundaries.begin(), m_boundaries.end(), pos));
    }
    // The first boundary at or after pos (the text's length is always one).
    int32_t atOrAfter(int32_t pos) const {
        return *std::lower_bound(m_boundaries.begin(), m_boundaries.end(), pos);
    }

  private:
    std::vector<int32_t> m_boundaries;
};

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

} // namespace

NSStringCommon::Attributes& NSStringCommon::titleAttributes() {
    static Attributes attributes{platform::Font::system(16), platform::Color::clear(),
                                 platform::Color::black()};
    return attributes;
}

NSStringCommon::Attributes& NSStringCommon::contentAttributes() {
    // The phone's dark grey is a third of white.
    static Attributes attributes{platform::Font::system(14), platform::Color::clear(),
                                 platform::Color{1.0 / 3, 1.0 / 3, 1.0 / 3, 1}};
    return attributes;
}

platform::Size NSStringCommon::sizeWithAttributes(std::string_view text, const Attributes& attributes,
                                                  platform::Size constrainedToSize) {
    return platform::TextLayout::measureText(text, attributes.font, constrainedToSize);
}

platform::Size NSStringCommon::getSizeWithFont(std::string_view text, const platform::Font& font,
                                               platform::Size constrainedToSize) {
    if (text.empty()) return {};
    const platform::Size measured = platform::TextLayout::measureText(text, font, constrainedToSize);
    // Whole points, so a label given this size never cuts its last pixel row.
    const double width = std::ceil(static_cast<float>(measured.width));
    const double height = std::ceil(static_cast<float>(measured.height));
    return {std::min(width, constrainedToSize.width), std::min(height, constrainedToSize.height)};
}

double NSStringCommon::getHeightWithFont(std::string_view text, const platform::Font& font,
                                         platform::Size constrainedToSize) {
    return getSizeWithFont(text, font, constrainedToSize).height;
}

double NSStringCommon::getWidthWithFont(std::string_view text, const platform::Font& font,
                                        platform::Size constrainedToSize) {
    return getSizeWithFont(text, font, constrainedToSize).width;
}

std::string NSStringCommon::trim(std::string_view text) {
    return trimmed(text, [](UChar32 c) { return isSpace(c); });
}

std::string NSStringCommon::stringByTrimingWhitespace(std::string_view text) {
    return trimmed(text, [](UChar32 c) { return isSpace(c) || isLineBreak(c); });
}

std::size_t NSStringCommon::numberOfLines(std::string_view text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

std::string NSStringCommon::shieldAndShowLeftCount(std::string_view text, std::int64_t left,
                                                   std::int64_t rightCount) {
    const icu::UnicodeString u =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
    const std::int64_t length = u.length();
    left = std::max<std::int64_t>(left, 0);
    rightCount = std::max<std::int64_t>(rightCount, 0);
    if (left + rightCount >= length) return std::string(text);

    const CharacterBoundaries boundaries(u);
    const int32_t keptLeft = boundaries.atOrBefore(int32_t(left));
    const int32_t keptRight = boundaries.atOrAfter(int32_t(length - rightCount));
    icu::UnicodeString masked(u, 0, keptLeft);
    for (int32_t i = keptLeft; i < keptRight; ++i)
        masked.append(char16_t('*'));
    masked.append(u, keptRight, int32_t(length) - keptRight);
    return utf8(masked);
}

std::string NSStringCommon::getPriceDescWithFloat(float value) {
    // The remainders are taken in single precision on purpose: 0.1f * 10 is exactly 1 there.
    int decimals = 2;
    if (std::fmod(value, 1.0f) == 0.0f)
        decimals = 0;
    else if (const float tenfold = value * 10.0f; std::fmod(tenfold, 1.0f) == 0.0f)
        decimals = 1;
    char text[64]; // enough for the largest float written out whole
    std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
    return text;
}

std::size_t NSStringCommon::length(std::string_view text) {
    const auto u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
    return static_cast<std::size_t>(u.length());
}

} // namespace vuvar
