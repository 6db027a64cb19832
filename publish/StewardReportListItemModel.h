#pragma once
// One steward report as the report list gives it (and as the report's detail shows it).
#include "platform/foundation/ModelMapper.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vuvar {

struct StewardReportListItemModel {
    std::string content; // the whole text; the list shows contentThumb
    std::optional<std::int64_t> browseTimes;
    std::optional<std::int64_t> reportid; // "id"
    std::string contentThumb;
    std::string title;
    std::string isAudited; // "1" once approved; anything else awaits approval
    std::optional<double> auditTime;
    std::optional<double> createTime; // milliseconds since 1970
    std::vector<std::string> imgUrls;
    std::string reportUserPositon; // the reporting steward's position
    std::string imgThumbUrl;
    std::optional<std::int64_t> liked;
    std::string detailUrl; // the report's web page

    static constexpr auto fields() {
        return std::tuple{
            platform::field("content", &StewardReportListItemModel::content),
            platform::field("browseTimes", &StewardReportListItemModel::browseTimes),
            platform::field("id", &StewardReportListItemModel::reportid),
            platform::field("contentThumb", &StewardReportListItemModel::contentThumb),
            platform::field("title", &StewardReportListItemModel::title),
            platform::field("isAudited", &StewardReportListItemModel::isAudited),
            platform::field("auditTime", &StewardReportListItemModel::auditTime),
            platform::field("createTime", &StewardReportListItemModel::createTime),
            platform::field("imgUrls", &StewardReportListItemModel::imgUrls),
            platform::field("reportUserPositon", &StewardReportListItemModel::reportUserPositon),
            platform::field("imgThumbUrl", &StewardReportListItemModel::imgThumbUrl),
            platform::field("liked", &StewardReportListItemModel::liked),
            platform::field("detailUrl", &StewardReportListItemModel::detailUrl)};
    }
};

} // namespace vuvar
