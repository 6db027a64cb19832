#pragma once
// One reply line under a resident's question to the steward: who wrote it (a staff member or a
// resident), to whom, and the text. `createTime` is in milliseconds since 1970.
#include "platform/foundation/ModelMapper.h"

#include <optional>
#include <string>

namespace vuvar {

struct StewardReplyModel {
    std::optional<double> createTime;
    std::string content;
    std::string replyName;
    std::string replyToName;
    bool isStaff = false;

    static constexpr auto fields() {
        return std::tuple{
            platform::field("createTime", &StewardReplyModel::createTime),
            platform::field("content", &StewardReplyModel::content),
            platform::field("replyName", &StewardReplyModel::replyName),
            platform::field("replyToName", &StewardReplyModel::replyToName),
            platform::field("isStaff", &StewardReplyModel::isStaff),
        };
    }
};

} // namespace vuvar
