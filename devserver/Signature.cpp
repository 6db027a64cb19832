/*
 * Builds the request sign from a map of fields: signingText keeps only the listed signed fields
 * that are present, sorts their "name=value" parts with naturalLess and joins them with "&", and
 * signatureFor appends the secret to that text and returns its md5Hex.
 */
#include "devserver/Signature.h"

#include "platform/foundation/Digest.h"

#include <algorithm>
#include <vector>

namespace devserver {

namespace {

// Any other entry of the map is ignored, and an absent field is left out rather than signed as
// empty. The first letters of these names all differ, so the sorted parts always come in this
// order.
const char* const signedFields[] = {"appInfo", "method", "params", "session_key", "timestamp", "ver"};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

// Where both strings hold a digit, whole digit runs compare by value with leading zeros dropped
// and a shorter run sorting first: "a2" < "a10", while "a007" and "a7" compare equal. Other bytes
// compare as unsigned, and when one string runs out, the one with less left over is less.
bool naturalLess(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::size_t ei = i, ej = j;
            while (ei < a.size() && isDigit(a[ei]))
                ++ei;
            while (ej < b.size() && isDigit(b[ej]))
                ++ej;
            auto na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
            na.remove_prefix(std::min(na.find_first_not_of('0'), na.size()));
            nb.remove_prefix(std::min(nb.find_first_not_of('0'), nb.size()));
            if (na.size() != nb.size()) return na.size() < nb.size();
            if (na != nb) return na < nb;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

std::string signingText(const std::map<std::string, std::string>& fields) {
    std::vector<std::string> parts;
    for (const char* name : signedFields)
        if (auto it = fields.find(name); it != fields.end()) parts.push_back(it->first + "=" + it->second);
    std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return naturalLess(a, b); });
    std::string text;
    for (const auto& part : parts) {
        if (!text.empty()) text += '&';
        text += part;
    }
    return text;
}

std::string signatureFor(const std::map<std::string, std::string>& fields, std::string_view secret) {
    return platform::md5Hex(signingText(fields) + std::string(secret));
}

} // namespace devserver
