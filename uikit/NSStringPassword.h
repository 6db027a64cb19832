#pragma once
// Hexadecimal digests of a text.
#include <string>
#include <string_view>

namespace vuvar {

class NSStringPassword {
  public:
    // MD5 of the UTF-8 bytes up to the first zero byte: 32 lower-case hexadecimal digits.
    static std::string md5(std::string_view text);
    // SHA-1 of all the UTF-8 bytes: 40 lower-case hexadecimal digits.
    static std::string sha1(std::string_view text);
};

} // namespace vuvar
