#pragma once
// Positions in text as the phone counts them: UTF-16 code units ("短信" is 2, an emoji 2 as
// well). Our strings are UTF-8; these helpers translate, never splitting a character: a
// position inside a character (half of a surrogate pair) moves back to the character's start.
// A byte that is not valid UTF-8 counts as one unit.
#include <cstddef>
#include <string>
#include <string_view>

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

} // namespace platform
