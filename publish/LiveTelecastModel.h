#pragma once
// One piece of live-room news as the live-room list gives it.
#include "platform/foundation/Json.h"
#include "platform/foundation/ModelMapper.h"

#include <string>
#include <vector>

namespace vuvar {

struct LiveTelecastModel {
    platform::Json createTime; // since 1970, as the server wrote it (null: none): see DateHelper
    std::string title;         // shown where the publisher's name stands
    std::string content;
    std::vector<std::string> newsImgKeyUrls;
    std::string portrait; // the publisher's avatar

    static constexpr auto fields() {
        return std::tuple{platform::field("createTime", &LiveTelecastModel::createTime),
                          platform::field("title", &LiveTelecastModel::title),
                          platform::field("content", &LiveTelecastModel::content),
                          platform::field("newsImgKeyUrls", &LiveTelecastModel::newsImgKeyUrls),
                          platform::field("portrait", &LiveTelecastModel::portrait)};
    }
};

} // namespace vuvar
