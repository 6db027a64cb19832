#pragma once
// Digests and codecs (GLib), and random bytes from the kernel.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// 32 lower-case hexadecimal digits of the MD5 of the bytes.
std::string md5Hex(std::string_view bytes);
// 40 lower-case hexadecimal digits of the SHA-1 of the bytes.
std::string sha1Hex(std::string_view bytes);
// 64 lower-case hexadecimal digits of the SHA-256 of the bytes.
std::string sha256Hex(std::string_view bytes);
// Standard alphabet, "=" padding, no line breaks.
std::string base64Encode(std::string_view bytes);
// nullopt when the text is not valid base64.
std::optional<std::string> base64Decode(std::string_view text);
// Cryptographically random bytes.
std::string randomBytes(std::size_t count);
std::string hexEncode(std::string_view bytes);

} // namespace platform
