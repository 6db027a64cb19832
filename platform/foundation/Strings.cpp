/*
 * Plain text helpers over string views: a digit-aware comparison, C-style number reading that
 * saturates or falls back to zero, splitting and searching, substitution, HTML escaping,
 * whole-number formatting, and UTF-8 mending through GLib. Each function stands alone and keeps no
 * state.
 */
#include "platform/foundation/Strings.h"

#include <glib.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace platform {

namespace {
// ASCII digits only, whatever the locale or the sign of char.
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
} // namespace

// Leading zeros do not count, so "007" and "7" compare equal (0), and the comparison goes on past
// the runs.
int numericCompare(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            // Compare the digit runs by value: skip leading zeros, then longer is larger, then
            // digit by digit.
            std::size_t si = i, sj = j;
            while (si < a.size() && a[si] == '0')
                ++si;
            while (sj < b.size() && b[sj] == '0')
                ++sj;
            std::size_t ei = si, ej = sj;
            while (ei < a.size() && isDigit(a[ei]))
                ++ei;
            while (ej < b.size() && isDigit(b[ej]))
                ++ej;
            // The longer significant run is the larger value: for "file9" against "file10", "file"
            // matches, then run lengths 1 and 2 give -1.
            if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
            for (std::size_t k = 0; k < ei - si; ++k)
                if (a[si + k] != b[sj + k]) return a[si + k] < b[sj + k] ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        // Bytes compare as unsigned, so bytes of 0x80 and above sort after ASCII.
        auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[j]);
        if (ca != cb) return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    // One text ran out first; a prefix sorts first, so "ab" gives -1 against "abc".
    if (i == a.size() && j == b.size()) return 0;
    return i == a.size() ? -1 : 1;
}

std::int64_t intValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '\f' || text[i] == '\v'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::uint64_t value = 0;
    // The magnitude allowed is 2^63 for a negative number, since INT64_MIN has no positive twin,
    // and 2^63-1 otherwise.
    const std::uint64_t limit = negative ? std::uint64_t(std::numeric_limits<std::int64_t>::max()) + 1
                                         : std::uint64_t(std::numeric_limits<std::int64_t>::max());
    for (; i < text.size() && isDigit(text[i]); ++i) {
        const auto digit = std::uint64_t(text[i] - '0');
        // Checked before the step: value * 10 could wrap past 2^64 and come back small.
        if (value > (limit - digit) / 10) {
            // The rest of the digits are dropped, so "99999999999999999999" gives INT64_MAX.
            value = limit;
            break;
        }
        value = value * 10 + digit;
    }
    // Only 2^63 can reach the limit here, and it cannot be negated within int64, so INT64_MIN is
    // returned directly.
    if (negative) return value == limit ? std::numeric_limits<std::int64_t>::min() : -std::int64_t(value);
    return std::int64_t(value);
}

double doubleValue(std::string_view text) {
    // strtod needs NUL-terminated text, which a string_view does not promise; the copy supplies
    // it.
    std::string copy(text);
    const char* start = copy.c_str();
    char* end = nullptr;
    double v = std::strtod(start, &end);
    // No number read, or a result that is infinite or NaN ("1e999" overflows), gives 0.0.
    if (end == start || !std::isfinite(v)) return 0.0;
    return v;
}

std::vector<std::string> split(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    // find() of an empty separator would match at start without advancing; the whole text is one
    // part instead.
    if (separator.empty()) {
        parts.emplace_back(text);
        return parts;
    }
    std::size_t start = 0;
    for (;;) {
        std::size_t pos = text.find(separator, start);
        if (pos == std::string_view::npos) {
            // Empty text gives one empty part, and a separator at an end leaves an empty part
            // there: split("a.", ".") gives {"a", ""}.
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, pos - start));
        start = pos + separator.size();
    }
}

bool startsWith(std::string_view text, std::string_view prefix) {
    // substr clamps to the text's length, so a prefix longer than the text just compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}
bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}
bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    // An empty `from` would match everywhere without advancing, so the text comes back unchanged.
    if (from.empty()) return text;
    std::size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        // The search resumes past the inserted text, so a `to` that contains `from` is not
        // replaced again: replaceAll("a", "a", "aa") gives "aa".
        pos += to.size();
    }
    return text;
}

std::string formatWhole(double value) {
    char buf[64];
    // Rounds to a whole number with no decimal point: 12.6 gives "13".
    std::snprintf(buf, sizeof buf, "%0.0f", value);
    return buf;
}

std::string htmlEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string validUtf8(std::string_view text) {
    // Valid text is copied as it is, without a GLib allocation.
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return std::string(text);
    // GLib's mending takes a NUL for a byte to replace, as its check does.
    char* mended = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    // The mended copy belongs to GLib and ends with a NUL; it is copied out, then freed with
    // g_free.
    std::string valid(mended);
    g_free(mended);
    return valid;
}

} // namespace platform
