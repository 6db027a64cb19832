#pragma once
// The App core's shared request beans: their fields become the request parameters.
#include "platform/foundation/ModelMapper.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vuvar {

// The current community; the base of every community-scoped bean. Filled when made, so a later
// change of community does not change a bean already made.
struct ReqCommunityId {
    std::int32_t communityId = 0;
    ReqCommunityId();
    static constexpr auto fields() {
        return std::tuple{platform::field("communityId", &ReqCommunityId::communityId)};
    }
};

// The advert request.
struct AppidReq : ReqCommunityId {
    std::int32_t appId = 2;
    static constexpr auto fields() {
        return std::tuple_cat(ReqCommunityId::fields(),
                              std::tuple{platform::field("appId", &AppidReq::appId)});
    }
};

// A device-bound request; the caller sets the device identifier.
struct ReqDeviceId {
    std::optional<std::string> deviceId;
    static constexpr auto fields() { return std::tuple{platform::field("deviceId", &ReqDeviceId::deviceId)}; }
};

} // namespace vuvar
