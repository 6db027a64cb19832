#pragma once
// What the sign-in method answers: the steward's user identifier, the access token for every
// further request, and how often the steward has signed in.
#include "platform/foundation/ModelMapper.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vuvar {

struct UserLoginRes {
    std::optional<std::string> uid;
    std::optional<std::string> accessToken;
    std::int32_t loginCount = 0;

    static constexpr auto fields() {
        return std::tuple{
            platform::field("uid", &UserLoginRes::uid),
            platform::field("accessToken", &UserLoginRes::accessToken),
            platform::field("loginCount", &UserLoginRes::loginCount),
        };
    }
};

} // namespace vuvar
