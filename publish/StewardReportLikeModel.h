/*
 * Each field is optional, so a reply that lacks any of these keys still maps and leaves that field
 * empty.
 */
#pragma once
// One person who liked a steward report.
#include "platform/foundation/ModelMapper.h"

#include <optional>
#include <string>

namespace vuvar {

struct StewardReportLikeModel {
    std::optional<std::string> accoutId;
    std::optional<std::string> portrait;
    std::optional<std::string> nickname;

    // The quoted strings are the reply's keys; changing a key string changes what is read,
    // renaming a member does not.
    static constexpr auto fields() {
        return std::tuple{
            platform::field("accoutId", &StewardReportLikeModel::accoutId),
            platform::field("portrait", &StewardReportLikeModel::portrait),
            platform::field("nickname", &StewardReportLikeModel::nickname),
        };
    }
};

} // namespace vuvar
