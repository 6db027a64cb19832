#pragma once
// One steward reply to a complaint or suggestion: its text, time (milliseconds since 1970) and
// pictures.
#include "media/ImageModel.h"
#include "platform/foundation/ModelMapper.h"

#include <optional>
#include <string>
#include <vector>

namespace vuvar {

struct AdviceReplyModel {
    std::string content;
    std::optional<double> createTime;
    std::vector<ImageModel> images;

    static constexpr auto fields() {
        return std::tuple{
            platform::field("content", &AdviceReplyModel::content),
            platform::field("createTime", &AdviceReplyModel::createTime),
            platform::field("images", &AdviceReplyModel::images),
        };
    }
};

} // namespace vuvar
