#pragma once
// The request signer: sorts the "&"-separated parts of the signing text (runs of digits compare by
// value), writes the params part as its plain JSON, appends the session secret, and takes the MD5.
#include <optional>
#include <string>

namespace vuvar {

class QuorvelAppSignatureMd5 {
  public:
    // 32 lower-case hex digits; an absent signing text gives "".
    static std::string sign_andQueryString(const std::string& secret, const std::optional<std::string>& text);
    static std::string md5(const std::string& text);
};

} // namespace vuvar
