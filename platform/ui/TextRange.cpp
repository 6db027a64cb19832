#include "platform/ui/TextRange.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// How many characters lie between two marks of Utf16Positions: a translation walks at most these.
constexpr std::size_t kStride = 32;

// The byte length of the character at i (1 for an invalid byte) and its UTF-16 length.
std::pair<std::size_t, std::size_t> character(std::string_view s, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char lead = byte(i);
    std::size_t n = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xE  ? 3
                    : (lead >> 3) == 0x1E ? 4
                                          : 0;
    if (n == 0 || i + n > s.size()) return {1, 1};
    for (std::size_t k = 1; k < n; ++k)
        if ((byte(i + k) >> 6) != 0x2) return {1, 1};
    return {n, n == 4 ? 2 : 1};
}

} // namespace

std::size_t utf16Length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        auto [bytes, u] = character(text, i);
        i += bytes;
        units += u;
    }
    return units;
}

namespace {

// Whether no byte has its top bit set, eight bytes at a time.
bool plainAscii(std::string_view text) {
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        if (word & 0x8080808080808080u) return false;
    }
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    return true;
}

// The walks below start at any character start whose UTF-16 position is known: from the text's
// start, or from a mark of Utf16Positions.
std::size_t utf8OffsetFrom(std::string_view text, std::size_t i, std::size_t units, std::size_t offset) {
    while (i < text.size()) {
        auto [bytes, u] = character(text, i);
        if (units + u > offset) break;
        units += u;
        i += bytes;
    }
    return i;
}

std::size_t utf16OffsetFrom(std::string_view text, std::size_t i, std::size_t units, std::size_t byteOffset) {
    while (i < text.size()) {
        auto [bytes, u] = character(text, i);
        if (i + bytes > byteOffset) break;
        i += bytes;
        units += u;
    }
    return units;
}

} // namespace

std::size_t utf8OffsetForUtf16(std::string_view text, std::size_t offset) {
    return utf8OffsetFrom(text, 0, 0, offset);
}

std::size_t utf16OffsetForUtf8(std::string_view text, std::size_t byteOffset) {
    return utf16OffsetFrom(text, 0, 0, byteOffset);
}

std::string replacingUtf16Range(std::string_view text, TextRange range, std::string_view replacement) {
    std::size_t start = utf8OffsetForUtf16(text, range.location);
    std::size_t end = std::max(start, utf8OffsetForUtf16(text, range.location + range.length));
    std::string result(text.substr(0, start));
    result += replacement;
    result += text.substr(end);
    return result;
}

std::string substringUtf16(std::string_view text, TextRange range) {
    std::size_t start = utf8OffsetForUtf16(text, range.location);
    std::size_t end = std::max(start, utf8OffsetForUtf16(text, range.location + range.length));
    return std::string(text.substr(start, end - start));
}

TextRange characterRangeBefore(std::string_view text, std::size_t offset) {
    std::size_t units = 0, lastStart = 0, lastLen = 0;
    for (std::size_t i = 0; i < text.size();) {
        auto [bytes, u] = character(text, i);
        if (units + u > offset) break;
        lastStart = units;
        lastLen = u;
        units += u;
        i += bytes;
    }
    if (lastLen == 0) return {0, 0};
    return {lastStart, lastLen};
}

TextRange characterRangeAfter(std::string_view text, std::size_t offset) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        auto [bytes, u] = character(text, i);
        if (units >= offset) return {units, u};
        units += u;
        i += bytes;
    }
    return {units, 0};
}

Utf16Positions::Utf16Positions(std::string_view text) {
    // Made again for every key typed: plain ASCII (most of a steward's text, and the identity) is
    // found without walking it character by character.
    if (plainAscii(text)) {
        m_length = text.size();
        return;
    }
    std::size_t units = 0, count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        if (count % kStride == 0) m_marks.push_back({i, units});
        auto [bytes, u] = character(text, i);
        i += bytes;
        units += u;
    }
    m_length = units;
    // Only invalid bytes (one unit each) are the identity as well.
    if (units == text.size()) m_marks.clear();
}

Utf16Positions::Mark Utf16Positions::markAtUtf16(std::size_t offset) const {
    auto after = std::upper_bound(m_marks.begin(), m_marks.end(), offset,
                                  [](std::size_t at, const Mark& mark) { return at < mark.utf16; });
    return after == m_marks.begin() ? Mark{} : *std::prev(after);
}

Utf16Positions::Mark Utf16Positions::markAtByte(std::size_t byteOffset) const {
    auto after = std::upper_bound(m_marks.begin(), m_marks.end(), byteOffset,
                                  [](std::size_t at, const Mark& mark) { return at < mark.byte; });
    return after == m_marks.begin() ? Mark{} : *std::prev(after);
}

std::size_t Utf16Positions::utf8OffsetForUtf16(std::string_view text, std::size_t offset) const {
    if (m_marks.empty()) return std::min(offset, text.size());
    const Mark mark = markAtUtf16(offset);
    return utf8OffsetFrom(text, mark.byte, mark.utf16, offset);
}

std::size_t Utf16Positions::utf16OffsetForUtf8(std::string_view text, std::size_t byteOffset) const {
    if (m_marks.empty()) return std::min(byteOffset, text.size());
    const Mark mark = markAtByte(byteOffset);
    return utf16OffsetFrom(text, mark.byte, mark.utf16, byteOffset);
}

TextRange Utf16Positions::characterRangeBefore(std::string_view text, std::size_t offset) const {
    // The character holding the position (or the end) starts at `start`; the one before it holds
    // the unit just before that start.
    const std::size_t start = utf16OffsetForUtf8(text, utf8OffsetForUtf16(text, offset));
    if (start == 0) return {0, 0};
    const std::size_t before = utf16OffsetForUtf8(text, utf8OffsetForUtf16(text, start - 1));
    return {before, start - before};
}

TextRange Utf16Positions::characterRangeAfter(std::string_view text, std::size_t offset) const {
    std::size_t byte = utf8OffsetForUtf16(text, offset);
    std::size_t units = utf16OffsetForUtf8(text, byte);
    // A position inside a character (half of a surrogate pair) is past that character's start.
    if (units < offset && byte < text.size()) {
        auto [bytes, u] = character(text, byte);
        byte += bytes;
        units += u;
    }
    if (byte >= text.size()) return {units, 0};
    return {units, character(text, byte).second};
}

} // namespace platform
