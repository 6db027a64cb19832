#pragma once
// A housing community the steward works in, as the community list and the session store give it.
#include "platform/foundation/ModelMapper.h"

#include <cstdint>
#include <string>

namespace vuvar {

struct CommunityModel {
    std::int64_t communityId = 0;
    std::string communityName;
    // What lists and publishing forms show.
    std::string shortName;

    static constexpr auto fields() {
        return std::tuple{platform::field("communityId", &CommunityModel::communityId),
                          platform::field("communityName", &CommunityModel::communityName),
                          platform::field("shortName", &CommunityModel::shortName)};
    }
};

} // namespace vuvar
