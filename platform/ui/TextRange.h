#pragma once
// Positions in text as the phone counts them: UTF-16 code units ("短信" is 2, an emoji 2 as
// well). Our strings are UTF-8; these helpers translate, never splitting a character: a
// position inside a character (half of a surrogate pair) moves back to the character's start.
// A byte that is not valid UTF-8 counts as one unit.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct TextRange {
    std::size_t location = 0;
    std::size_t length = 0;
    std::size_t end() const { return location + length; }
    bool operator==(const TextRange&) const = default;
};

std::size_t utf16Length(std::string_view text);
// The byte offset of a UTF-16 position (clamped to the text).
std::size_t utf8OffsetForUtf16(std::string_view text, std::size_t utf16Offset);
// The UTF-16 position of a byte offset (rounded back to a character start).
std::size_t utf16OffsetForUtf8(std::string_view text, std::size_t byteOffset);
// The text with that range (clamped) replaced.
std::string replacingUtf16Range(std::string_view text, TextRange range, std::string_view replacement);
std::string substringUtf16(std::string_view text, TextRange range);
// The range of the character just before a UTF-16 position (empty at the start).
TextRange characterRangeBefore(std::string_view text, std::size_t utf16Offset);
// The range of the character just after a UTF-16 position (empty at the end).
TextRange characterRangeAfter(std::string_view text, std::size_t utf16Offset);

// The same translations for one text that is asked many times (an input's text as the caret
// moves): each answer walks a few characters from the nearest mark instead of the whole text
// before it. It is made anew whenever the text changes and answers only for the text it was made
// from.
class Utf16Positions {
  public:
    Utf16Positions() = default;
    explicit Utf16Positions(std::string_view text);

    std::size_t utf16Length() const { return m_length; }
    std::size_t utf8OffsetForUtf16(std::string_view text, std::size_t utf16Offset) const;
    std::size_t utf16OffsetForUtf8(std::string_view text, std::size_t byteOffset) const;
    TextRange characterRangeBefore(std::string_view text, std::size_t utf16Offset) const;
    TextRange characterRangeAfter(std::string_view text, std::size_t utf16Offset) const;

  private:
    struct Mark {
        std::size_t byte = 0;
        std::size_t utf16 = 0;
    };
    // The nearest mark at or before a position, by its UTF-16 position or its byte offset.
    Mark markAtUtf16(std::size_t utf16Offset) const;
    Mark markAtByte(std::size_t byteOffset) const;

    std::size_t m_length = 0;
    // The start of every kStride-th character; none when every character is one byte and one
    // unit (plain ASCII), where the translations are the identity.
    std::vector<Mark> m_marks;
};

} // namespace platform
