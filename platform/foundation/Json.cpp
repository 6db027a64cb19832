/*
 * Parses text behind a depth check, measures nesting and writes values compactly; parseJson runs
 * the cheap scan first, so over-deep text is never built.
 */
#include "platform/foundation/Json.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace platform {

std::optional<Json> parseJson(std::string_view text, std::string* whyNot) {
    if (!jsonTextDepthWithin(text, kMaxJsonDepth)) {
        if (whyNot) *whyNot = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return std::nullopt;
    }
    // Without exceptions, malformed text gives a discarded value instead of a throw; this cursor
    // pair is the one input the parser is made for.
    Json value = Json::parse(JsonTextCursor(text.data()), JsonTextCursor(text.data() + text.size()), nullptr,
                             /*allow_exceptions=*/false);
    if (value.is_discarded()) {
        if (whyNot) *whyNot = "not JSON";
        return std::nullopt;
    }
    return value;
}

bool jsonTextDepthWithin(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    // Brackets inside strings are skipped, and an escaped quote keeps the string open; stray
    // closers may drive depth below zero, which parsing then refuses.
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

int jsonDepth(const Json& value) {
    int deepest = 0;
    // An explicit stack stands in for recursion: for [[1]] the outer array gives 1, the inner 2,
    // and the number adds nothing.
    std::vector<std::pair<const Json*, int>> pending{{&value, 0}};
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        if (!node->is_structured()) continue;
        deepest = std::max(deepest, depth + 1);
        for (const Json& child : *node)
            pending.emplace_back(&child, depth + 1);
    }
    return deepest;
}

std::string writeJson(const Json& value) {
    // Invalid UTF-8 in a string is written replaced rather than throwing mid-request.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<std::string> jsonText(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    // Numbers come back as their JSON text, so 3 gives "3"; booleans, null, arrays and objects
    // give nullopt.
    if (value.is_number_integer() || value.is_number_unsigned() || value.is_number_float())
        return value.dump();
    return std::nullopt;
}

} // namespace platform
