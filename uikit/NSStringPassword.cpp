#include "uikit/NSStringPassword.h"

#include "platform/foundation/Digest.h"

namespace vuvar {

std::string NSStringPassword::md5(std::string_view text) {
    // The digest has always been taken of the text as a C string.
    return platform::md5Hex(text.substr(0, text.find('\0')));
}

std::string NSStringPassword::sha1(std::string_view text) {
    return platform::sha1Hex(text);
}

} // namespace vuvar
