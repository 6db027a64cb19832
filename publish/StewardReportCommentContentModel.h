/*
 * Decodes the commenter object nested in a comment through its field table. Every field is
 * optional, so a missing key leaves it empty and readers fall back with value_or.
 */
#pragma once
// The person who commented on a steward report.
#include "platform/foundation/ModelMapper.h"

#include <optional>
#include <string>

namespace vuvar {

struct StewardReportCommentContentModel {
    std::optional<std::string> portrait;
    std::optional<std::string> nickname;
    // The member and key are spelled "accoutId" as they stand; the key string is what is matched
    // against the JSON.
    std::optional<std::string> accoutId;

    static constexpr auto fields() {
        return std::tuple{
            platform::field("portrait", &StewardReportCommentContentModel::portrait),
            platform::field("nickname", &StewardReportCommentContentModel::nickname),
            platform::field("accoutId", &StewardReportCommentContentModel::accoutId),
        };
    }
};

} // namespace vuvar
