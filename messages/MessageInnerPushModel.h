#pragma once
// What a message opens: a page code or web page through the router, or the plain detail screen.
#include "platform/foundation/ModelMapper.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vuvar {

struct MessageInnerPushModel {
    std::string command; // page code for the router
    std::string h5Url;
    std::string params; // JSON object text with the router's arguments
    std::optional<std::int64_t> bid;
    // none, 0 or 1: through the router; 2: the detail screen; anything else: nothing.
    std::optional<std::int64_t> openType;

    static constexpr auto fields() {
        using M = MessageInnerPushModel;
        using platform::field;
        return std::tuple{field("command", &M::command), field("h5Url", &M::h5Url),
                          field("params", &M::params), field("bid", &M::bid),
                          field("openType", &M::openType)};
    }
};

} // namespace vuvar
