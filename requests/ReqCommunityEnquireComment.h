#pragma once
// A steward's new reply to a public enquiry.
#include "platform/foundation/ModelMapper.h"

#include <cstdint>
#include <string>

namespace vuvar {

struct ReqCommunityEnquireComment {
    std::int64_t pasteId = 0;
    std::string content; // as typed, not trimmed
    std::int64_t isSteward = 1;

    static constexpr auto fields() {
        return std::tuple{
            platform::field("pasteId", &ReqCommunityEnquireComment::pasteId),
            platform::field("content", &ReqCommunityEnquireComment::content),
            platform::field("isSteward", &ReqCommunityEnquireComment::isSteward),
        };
    }
};

} // namespace vuvar
