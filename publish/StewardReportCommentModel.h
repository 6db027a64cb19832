/*
 * Decodes one row of a report's comment list: who wrote it, when and what. The commenter is a
 * nested object decoded through its own field table, and every field may be absent.
 */
#pragma once
// One comment on a steward report.
#include "platform/foundation/ModelMapper.h"
#include "publish/StewardReportCommentContentModel.h"

#include <optional>
#include <string>

namespace vuvar {

struct StewardReportCommentModel {
    // Absent when the row has no commenter; the detail table then shows an empty name and picture.
    std::optional<StewardReportCommentContentModel> commentCustomer;
    std::optional<double> commentTime; // milliseconds since 1970
    std::optional<std::string> commentContent;

    static constexpr auto fields() {
        return std::tuple{
            platform::field("commentCustomer", &StewardReportCommentModel::commentCustomer),
            platform::field("commentTime", &StewardReportCommentModel::commentTime),
            platform::field("commentContent", &StewardReportCommentModel::commentContent),
        };
    }
};

} // namespace vuvar
