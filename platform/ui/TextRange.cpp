#include "platform/ui/TextRange.h"

#include <algorithm>

namespace platform {

namespace {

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

std::size_t utf8OffsetForUtf16(std::string_view text, std::size_t offset) {
    std::size_t units = 0, i = 0;
    while (i < text.size()) {
        auto [bytes, u] = character(text, i);
        if (units + u > offset) break;
        units += u;
        i += bytes;
    }
    return i;
}

std::size_t utf16OffsetForUtf8(std::string_view text, std::size_t byteOffset) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        auto [bytes, u] = character(text, i);
        if (i + bytes > byteOffset) break;
        i += bytes;
        units += u;
    }
    return units;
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

} // namespace platform
