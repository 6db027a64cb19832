#pragma once
// The report asked for: its detail, and the parameters of its comment pages.
#include "platform/foundation/ModelMapper.h"

#include <cstdint>

namespace vuvar {

struct ReqStewardReportDetail {
    std::int64_t reportId = 0;

    static constexpr auto fields() {
        return std::tuple{platform::field("reportId", &ReqStewardReportDetail::reportId)};
    }
};

} // namespace vuvar
