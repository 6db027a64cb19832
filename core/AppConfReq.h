#pragma once
// The app-configuration request: the current community and the version of the configuration the
// app holds (0 when none).
#include "core/RequestBeans.h"

namespace vuvar {

struct AppConfReq : ReqCommunityId {
    std::int32_t versionNo = 0;
    static constexpr auto fields() {
        return std::tuple_cat(ReqCommunityId::fields(),
                              std::tuple{platform::field("versionNo", &AppConfReq::versionNo)});
    }
};

} // namespace vuvar
