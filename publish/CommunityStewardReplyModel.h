#pragma once
// An earlier form of a reply line under a question (StewardReplyModel without `replyToName`).
// Nothing maps a reply into it.
#include "platform/foundation/ModelMapper.h"

#include <optional>
#include <string>

namespace vuvar {

struct CommunityStewardReplyModel {
    std::optional<double> createTime;
    std::string content;
    std::string replyName;
    bool isStaff = false;

    static constexpr auto fields() {
        return std::tuple{
            platform::field("createTime", &CommunityStewardReplyModel::createTime),
            platform::field("content", &CommunityStewardReplyModel::content),
            platform::field("replyName", &CommunityStewardReplyModel::replyName),
            platform::field("isStaff", &CommunityStewardReplyModel::isStaff),
        };
    }
};

} // namespace vuvar
