#include "platform/foundation/Json.h"

namespace platform {

std::optional<Json> parseJson(std::string_view text) {
    Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

std::string writeJson(const Json& value) {
    // Invalid UTF-8 in a string is written replaced rather than throwing mid-request.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<std::string> jsonText(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer() || value.is_number_unsigned() || value.is_number_float())
        return value.dump();
    return std::nullopt;
}

} // namespace platform
