/*
 * Each field is optional, so a missing key leaves that field empty. The server's "id" lands in
 * reportid, and both times are doubles counted in milliseconds. The list row reads the title,
 * thumbnail, excerpt, position, creation time, view count and audit flag. A tap on a row opens
 * detailUrl.
 */
#pragma once
// One steward report as the report list and the report's detail receive it.
#include "platform/foundation/ModelMapper.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vuvar {

struct StewardReportListItemModel {
    std::optional<std::string> content;
    std::optional<std::int64_t> browseTimes;
    std::optional<std::int64_t> reportid;
    std::optional<std::string> contentThumb;
    std::optional<std::string> title;
    std::optional<std::string> isAudited; // "1" once approved
    std::optional<double> auditTime;      // milliseconds since 1970
    std::optional<double> createTime;     // milliseconds since 1970
    std::optional<std::vector<std::string>> imgUrls;
    std::optional<std::string> reportUserPositon;
    std::optional<std::string> imgThumbUrl;
    std::optional<std::int64_t> liked;
    std::optional<std::string> detailUrl;

    // Only "id" differs from its member's name; the key strings, not the member names, decide what
    // is read.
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
            platform::field("detailUrl", &StewardReportListItemModel::detailUrl),
        };
    }
};

} // namespace vuvar
