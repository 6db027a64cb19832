#pragma once
// The content of a web page's "SHARE://" link: a JSON object read by name.
#include "platform/foundation/ModelMapper.h"

#include <optional>
#include <string>
#include <tuple>

namespace vuvar {

struct ShareDataModel {
    std::string title;
    std::string content;
    std::string picurl;            // address of the share picture
    std::optional<std::string> h5; // the link to share; absent and empty differ (see fillData)

    // The defaults: "分享" for an empty title or content, the company's web-site address for an
    // absent link (an empty one stays empty). The picture address stays as it is ("" when none).
    void fillData();

    static constexpr const char* kDefaultText = "分享";

    static constexpr auto fields() {
        return std::tuple{
            platform::field("title", &ShareDataModel::title),
            platform::field("content", &ShareDataModel::content),
            platform::field("picurl", &ShareDataModel::picurl),
            platform::field("h5", &ShareDataModel::h5),
        };
    }
};

} // namespace vuvar
