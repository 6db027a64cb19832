#pragma once
// The one JSON-shaped value of the app: objects keep their keys sorted, which is what request
// signing needs; 64-bit integers are kept exactly.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace platform {

using Json = nlohmann::json;

// Parses text; nullopt when it is not JSON.
std::optional<Json> parseJson(std::string_view text);

// Compact text (no spaces or line breaks), keys sorted, UTF-8 kept as it is.
std::string writeJson(const Json& value);

// The value as text when it is a string or a number; nullopt otherwise.
std::optional<std::string> jsonText(const Json& value);

} // namespace platform
