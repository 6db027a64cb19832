/*
 * Each fields() entry pairs a JSON key with the member it fills; the key "id" fills
 * communityNoticeid. Every member is optional, so a key missing from the reply leaves that member
 * empty, and readers supply their own defaults, as the detail screen does with value_or.
 */
#pragma once
// A management notice as its detail reply gives it; the content is HTML.
#include "platform/foundation/ModelMapper.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vuvar {

struct CommunityNoticeDetailModel {
    std::optional<std::int64_t> communityNoticeid;
    std::optional<std::string> title;
    std::optional<std::string> content;
    std::optional<std::int64_t> browseTimes;
    std::optional<double> createTime; // milliseconds since 1970
    std::optional<std::string> contentThumb;

    static constexpr auto fields() {
        return std::tuple{
            platform::field("id", &CommunityNoticeDetailModel::communityNoticeid),
            platform::field("title", &CommunityNoticeDetailModel::title),
            platform::field("content", &CommunityNoticeDetailModel::content),
            platform::field("browseTimes", &CommunityNoticeDetailModel::browseTimes),
            platform::field("createTime", &CommunityNoticeDetailModel::createTime),
            platform::field("contentThumb", &CommunityNoticeDetailModel::contentThumb),
        };
    }
};

} // namespace vuvar
