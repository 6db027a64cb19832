/*
 * Escapes and unescapes text byte by byte, and builds and splits application/x-www-form-urlencoded
 * bodies on top of those two functions. formEncode escapes each name and value with the default
 * keep set, and formDecode unescapes both with "+" read as a space. No state is shared between
 * calls.
 */
#include "platform/net/UrlCodec.h"

namespace platform {

namespace {

bool isAlnum(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Gives -1 for any character that is not a hex digit, which is how percentUnescape spots a
// malformed escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

} // namespace

std::string percentEscape(std::string_view text, std::string_view keep) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Three bytes out per byte in is the worst case, so the string never grows twice.
    out.reserve(text.size() * 3);
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (isAlnum(c) || keep.find(ch) != std::string_view::npos) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            // High nibble, then low nibble: a space (0x20) becomes "%20".
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

std::string percentUnescape(std::string_view text, bool plusAsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Needs both digits to exist: a trailing "%4" is copied as it is.
        if (c == '%' && i + 2 < text.size()) {
            int hi = hexValue(text[i + 1]);
            int lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                // A decoded "%2B" stays "+" even with plusAsSpace, because the step skips the plus
                // rule below.
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(plusAsSpace && c == '+' ? ' ' : c);
    }
    return out;
}

std::string formEncode(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body.push_back('&');
        body += percentEscape(name);
        body.push_back('=');
        // Spaces come out as "%20", not "+"; formDecode reads either form back as a space.
        body += percentEscape(value);
    }
    return body;
}

std::vector<std::pair<std::string, std::string>> formDecode(std::string_view body) {
    std::vector<std::pair<std::string, std::string>> fields;
    while (!body.empty()) {
        std::size_t amp = body.find('&');
        std::string_view pair = body.substr(0, amp);
        body = amp == std::string_view::npos ? std::string_view{} : body.substr(amp + 1);
        // Empty pairs from "&&" or a trailing "&" are skipped rather than made into empty fields.
        if (pair.empty()) continue;
        std::size_t eq = pair.find('=');
        std::string_view name = pair.substr(0, eq);
        // A pair without "=" is a name with an empty value.
        std::string_view value = eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1);
        fields.emplace_back(percentUnescape(name, true), percentUnescape(value, true));
    }
    return fields;
}

} // namespace platform
