#pragma once
// The home page's data: the advert positions (only the first one is shown), the steward's default
// community, the satisfaction question (carried: the chart follows the statistics reply) and the
// function grid.
#include "core/CommunityModel.h"
#include "core/QuestionOptionModel.h"
#include "core/StatisticsinfoModel.h"
#include "core/StoreModels.h"
#include "home/FuncModel.h"

#include <optional>
#include <vector>

namespace vuvar {

// One advert position with its adverts in display order: the same record as the session store's.
using AdGroupModel = AdPageModel;

struct FrontPageModel {
    std::vector<AdGroupModel> advertise;
    std::optional<CommunityModel> defaultCommunity;
    std::optional<QuestionOptionModel> questionOption;
    std::optional<FuncModel> func;

    static constexpr auto fields() {
        using M = FrontPageModel;
        using platform::field;
        return std::tuple{field("advertise", &M::advertise), field("defaultCommunity", &M::defaultCommunity),
                          field("questionOption", &M::questionOption), field("func", &M::func)};
    }
};

// The data of the statistics request: the current community's facts and satisfaction question.
struct StasticsInfoModel {
    std::optional<StatisticsinfoModel> statisticsInfo;
    std::optional<QuestionOptionModel> questionOption;

    static constexpr auto fields() {
        return std::tuple{platform::field("statisticsInfo", &StasticsInfoModel::statisticsInfo),
                          platform::field("questionOption", &StasticsInfoModel::questionOption)};
    }
};

// The steward's message counts; the unread one drives the badges.
struct MessageCountModel {
    std::optional<std::int64_t> readedCount;
    std::optional<std::int64_t> msgCount;
    std::optional<std::int64_t> notReadCount;

    static constexpr auto fields() {
        using M = MessageCountModel;
        using platform::field;
        return std::tuple{field("readedCount", &M::readedCount), field("msgCount", &M::msgCount),
                          field("notReadCount", &M::notReadCount)};
    }
};

} // namespace vuvar
