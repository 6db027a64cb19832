#pragma once
// The period a statistic covers, as the server writes its first and last day.
#include "platform/foundation/ModelMapper.h"

#include <string>

namespace vuvar {

struct TimeRangeModel {
    std::string lastDayOfMonth;
    std::string firstDayOfMonth;

    static constexpr auto fields() {
        return std::tuple{platform::field("lastDayOfMonth", &TimeRangeModel::lastDayOfMonth),
                          platform::field("firstDayOfMonth", &TimeRangeModel::firstDayOfMonth)};
    }
};

} // namespace vuvar
