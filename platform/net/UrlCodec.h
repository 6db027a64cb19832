#pragma once
// Percent-escaping, query and form codecs.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Every UTF-8 byte becomes "%" and two upper-case hex digits, except A-Z a-z 0-9 and the
// characters of `keep`.
std::string percentEscape(std::string_view text, std::string_view keep = "-._~");
// "%41" -> "A"; with plusAsSpace, "+" -> " " (form bodies). Malformed escapes stay as they are.
std::string percentUnescape(std::string_view text, bool plusAsSpace = false);
// application/x-www-form-urlencoded body: name=value pairs, "&"-joined, each escaped.
std::string formEncode(const std::vector<std::pair<std::string, std::string>>& fields);
std::vector<std::pair<std::string, std::string>> formDecode(std::string_view body);

} // namespace platform
