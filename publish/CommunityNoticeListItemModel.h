#pragma once
// One management notice as the notice list gives it; its time is the decimal text of milliseconds
// since 1970.
#include "platform/foundation/ModelMapper.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vuvar {

struct CommunityNoticeListItemModel {
    std::optional<std::int64_t> communityNoticeid; // "id"
    std::string title;
    std::string content;
    std::optional<std::int64_t> browseTimes;
    std::string createTime;
    std::string contentThumb;
    std::string detailUrl; // the notice's web page

    static constexpr auto fields() {
        return std::tuple{platform::field("id", &CommunityNoticeListItemModel::communityNoticeid),
                          platform::field("title", &CommunityNoticeListItemModel::title),
                          platform::field("content", &CommunityNoticeListItemModel::content),
                          platform::field("browseTimes", &CommunityNoticeListItemModel::browseTimes),
                          platform::field("createTime", &CommunityNoticeListItemModel::createTime),
                          platform::field("contentThumb", &CommunityNoticeListItemModel::contentThumb),
                          platform::field("detailUrl", &CommunityNoticeListItemModel::detailUrl)};
    }
};

} // namespace vuvar
