#pragma once
// One community-window photo post as the window list gives it.
#include "platform/foundation/ModelMapper.h"

#include <optional>
#include <string>
#include <vector>

namespace vuvar {

struct CommunityWindowListItemModel {
    std::optional<double> createTime; // milliseconds since 1970
    std::string title;
    std::string content;
    std::vector<std::string> viewImgKeyUrls; // the pictures' addresses, in order

    static constexpr auto fields() {
        return std::tuple{platform::field("createTime", &CommunityWindowListItemModel::createTime),
                          platform::field("title", &CommunityWindowListItemModel::title),
                          platform::field("content", &CommunityWindowListItemModel::content),
                          platform::field("viewImgKeyUrls", &CommunityWindowListItemModel::viewImgKeyUrls)};
    }
};

} // namespace vuvar
