#pragma once
// application/x-www-form-urlencoded text (query strings and POST forms).
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace devserver {

using FormFields = std::vector<std::pair<std::string, std::string>>;

// "%XX" escapes and "+" for space; nullopt on a broken escape.
std::optional<std::string> percentDecode(std::string_view text);

// The name/value pairs in order; nullopt when an escape is broken.
std::optional<FormFields> parseForm(std::string_view text);

// The value of the first field of that name.
std::optional<std::string> firstField(const FormFields& fields, std::string_view name);

} // namespace devserver
