#pragma once
// A steward's comment on a report.
#include "platform/foundation/ModelMapper.h"

#include <cstdint>
#include <string>

namespace vuvar {

struct ReqStewardComment {
    std::int64_t reportId = 0;
    std::string commentContent; // as typed, not trimmed

    static constexpr auto fields() {
        return std::tuple{
            platform::field("reportId", &ReqStewardComment::reportId),
            platform::field("commentContent", &ReqStewardComment::commentContent),
        };
    }
};

} // namespace vuvar
