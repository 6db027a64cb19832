/*
 * Request bean whose fields() sends noticeId under that key; a default-built bean sends 0.
 */
#pragma once
// The notice asked for.
#include "platform/foundation/ModelMapper.h"

#include <cstdint>

namespace vuvar {

struct ReqCommunityNoticeDetail {
    std::int64_t noticeId = 0;

    static constexpr auto fields() {
        return std::tuple{platform::field("noticeId", &ReqCommunityNoticeDetail::noticeId)};
    }
};

} // namespace vuvar
