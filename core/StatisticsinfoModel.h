#pragma once
// Facts of the current community as the home page's statistics reply gives them.
#include "platform/foundation/ModelMapper.h"

#include <optional>
#include <string>

namespace vuvar {

struct StatisticsinfoModel {
    std::optional<double> communityId;
    std::optional<double> residentNum;     // households living in the community
    std::optional<double> parkingSpaceNum; // parking spaces
    std::string month;
    std::string buildlArea; // square metres, as the server writes them

    static constexpr auto fields() {
        using M = StatisticsinfoModel;
        using platform::field;
        return std::tuple{
            field("communityId", &M::communityId),         field("residentNum", &M::residentNum),
            field("parkingSpaceNum", &M::parkingSpaceNum), field("month", &M::month),
            field("buildlArea", &M::buildlArea),
        };
    }
};

} // namespace vuvar
