#pragma once
// The one JSON-shaped value of the app: objects keep their keys sorted, which is what request
// signing needs; 64-bit integers are kept exactly.
//
// JSON enters the app only through parseJson, which refuses text nested deeper than
// kMaxJsonDepth: copying, comparing and writing a value recurse once per level, so a bound at
// the door is what keeps a hostile reply or file from overflowing the stack.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace platform {

using Json = nlohmann::json;

// The deepest nesting of arrays and objects a parsed text may have ("[]" is 1, "[[]]" is 2).
inline constexpr int kMaxJsonDepth = 512;

// Parses text; nullopt when it is not JSON or nests deeper than kMaxJsonDepth. A text over the
// bound is refused before any of it is built. `whyNot`, when given, receives a short reason.
std::optional<Json> parseJson(std::string_view text, std::string* whyNot = nullptr);

// True when no array or object in the text lies deeper than maxDepth. Reads the text once,
// without building anything; a text that is not JSON may pass (parsing then refuses it).
bool jsonTextDepthWithin(std::string_view text, int maxDepth);
// The nesting depth of a value (a number or text is 0, "[]" is 1), found without recursion.
int jsonDepth(const Json& value);

// Compact text (no spaces or line breaks), keys sorted, UTF-8 kept as it is.
std::string writeJson(const Json& value);

// The value as text when it is a string or a number; nullopt otherwise.
std::optional<std::string> jsonText(const Json& value);

} // namespace platform
