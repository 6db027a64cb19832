#include "core/QuorvelAppSignatureMd5.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/Strings.h"

#include <algorithm>

namespace vuvar {

std::string QuorvelAppSignatureMd5::sign_andQueryString(const std::string& secret,
                                                        const std::optional<std::string>& text) {
    if (!text) return {};
    auto parts = platform::split(*text, "&");
    std::stable_sort(parts.begin(), parts.end(), [](const std::string& a, const std::string& b) {
        return platform::numericCompare(a, b) < 0;
    });
    std::string signing;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) signing += '&';
        const std::string& part = parts[i];
        static const std::string paramsPrefix = "params=";
        if (platform::startsWith(part, paramsPrefix)) {
            // The JSON travels base64-encoded in the signing text only so that an "&" inside a
            // value cannot split a part; the signature covers the plain JSON.
            signing += paramsPrefix;
            signing += platform::base64Decode(part.substr(paramsPrefix.size())).value_or(std::string());
        } else {
            signing += part;
        }
    }
    signing += secret;
    return md5(signing);
}

std::string QuorvelAppSignatureMd5::md5(const std::string& text) {
    return platform::md5Hex(text);
}

} // namespace vuvar
