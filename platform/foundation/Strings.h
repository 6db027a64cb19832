#pragma once
// Small text rules the platform offers.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Compares as the platform's numeric string search does: runs of digits compare by their
// numeric value, everything else by character code. Returns <0, 0, >0.
int numericCompare(std::string_view a, std::string_view b);

// C-style integer reading: leading blanks, an optional sign, digits up to the first other
// character; 0 when there are none. Saturates instead of overflowing.
std::int64_t intValue(std::string_view text);
// The same for a floating value ("12.5abc" gives 12.5); 0.0 when none.
double doubleValue(std::string_view text);

std::vector<std::string> split(std::string_view text, std::string_view separator);
bool startsWith(std::string_view text, std::string_view prefix);
bool endsWith(std::string_view text, std::string_view suffix);
bool contains(std::string_view text, std::string_view part);
std::string replaceAll(std::string text, std::string_view from, std::string_view to);
// Text made safe to stand in an HTML element or a quoted attribute value.
std::string htmlEscaped(std::string_view text);
// "%d"/"%@"-style formatting is done with std::format at the call sites; this is for "%0.0f".
std::string formatWhole(double value);
// The text as valid UTF-8: what is not (a stray byte, a sequence cut short, a NUL) becomes U+FFFD.
std::string validUtf8(std::string_view text);

// A text's hash for a map keyed by std::string that is looked up by a std::string_view, without a
// copy of it (with std::equal_to<>).
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

} // namespace platform
