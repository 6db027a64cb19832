#pragma once
// The steward's reply to a complaint or suggestion as sent ("suggestionId", "content" as typed,
// "images" as [{"imageUrl": hash}] and left out without pictures), and as the server's reply
// echoes it back.
#include "media/ImageModel.h"
#include "platform/foundation/ModelMapper.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vuvar {

struct ReqAdviceReplyModel {
    std::int64_t suggestionId = 0;
    std::optional<std::string> content;
    std::optional<std::vector<ImageModel>> images;

    static constexpr auto fields() {
        return std::tuple{
            platform::field("suggestionId", &ReqAdviceReplyModel::suggestionId),
            platform::field("content", &ReqAdviceReplyModel::content),
            platform::field("images", &ReqAdviceReplyModel::images),
        };
    }
};

} // namespace vuvar
