#pragma once
// A reply model from what a reply or a stored record holds: a dictionary, or the JSON text of
// one. Nothing (null, a text that is no JSON object, any other value) gives no model.
#include "platform/foundation/Json.h"
#include "platform/foundation/ModelMapper.h"

#include <optional>

namespace vuvar {

template <platform::Model T> std::optional<T> modelFromReply(const platform::Json& reply) {
    if (reply.is_object()) return platform::fromJson<T>(reply);
    if (reply.is_string()) {
        auto parsed = platform::parseJson(reply.get_ref<const std::string&>());
        if (parsed && parsed->is_object()) return platform::fromJson<T>(*parsed);
    }
    return std::nullopt;
}

} // namespace vuvar
