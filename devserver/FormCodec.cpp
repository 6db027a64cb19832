/*
 * Decodes application/x-www-form-urlencoded text: parseForm splits it into fields and passes each
 * name and value through percentDecode, and firstField looks a name up in the result.
 */
#include "devserver/FormCodec.h"

namespace devserver {

namespace {

// Returns -1 for a non-hex character, which percentDecode treats as a broken escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // A '%' needs two characters after it, so "%4" at the end fails.
            if (i + 2 >= text.size()) return std::nullopt;
            int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // For example, "%41" gives 4*16+1 = 65.
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<FormFields> parseForm(std::string_view text) {
    FormFields fields;
    while (!text.empty()) {
        auto end = text.find('&');
        auto part = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Skips the empty pieces left by "&&" or a trailing '&'.
        if (part.empty()) continue;
        auto eq = part.find('=');
        auto name = percentDecode(part.substr(0, eq));
        // A piece without '=' has an empty value: "flag" gives ("flag", "").
        auto value = percentDecode(eq == std::string_view::npos ? std::string_view{} : part.substr(eq + 1));
        if (!name || !value) return std::nullopt;
        fields.emplace_back(std::move(*name), std::move(*value));
    }
    return fields;
}

std::optional<std::string> firstField(const FormFields& fields, std::string_view name) {
    // When a name repeats, the earliest field wins.
    for (const auto& [n, v] : fields)
        if (n == name) return v;
    return std::nullopt;
}

} // namespace devserver
