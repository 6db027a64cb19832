/*
 * Plain question record. fields() pairs each member with its JSON key, and platform::fromJson uses
 * those pairs to fill a CommunityStewardModel from one row of the list reply or of a page. The
 * list page finds questions by questionId, falling back to 0 when it is absent. It copies content
 * to the pasteboard, sends uid for the resident card, and shows nickname and portrait on that
 * card. New reply lines are appended to replies.
 */
#pragma once
// One resident's question to the steward as the question list gives it. `canReply` non-zero: the
// steward may answer it.
#include "media/ImageModel.h"
#include "platform/foundation/ModelMapper.h"
#include "publish/StewardReplyModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vuvar {

struct CommunityStewardModel {
    std::vector<ImageModel> images;
    std::string content;
    std::string uid;
    std::optional<std::int64_t> isReply;
    std::string position;
    std::vector<StewardReplyModel> replies;
    // Key used to match a reply's response back to its question; a missing value is treated as 0
    // throughout the list page.
    std::optional<std::int64_t> questionId;
    std::optional<double> createTime;
    std::string portrait;
    std::string nickname;
    std::optional<std::int64_t> canReply;
    std::string communityName;
    std::optional<std::int64_t> communityId;
    std::string staffName;

    // Each key is the member's own name; a member left out here is never filled from JSON.
    static constexpr auto fields() {
        return std::tuple{
            platform::field("images", &CommunityStewardModel::images),
            platform::field("content", &CommunityStewardModel::content),
            platform::field("uid", &CommunityStewardModel::uid),
            platform::field("isReply", &CommunityStewardModel::isReply),
            platform::field("position", &CommunityStewardModel::position),
            platform::field("replies", &CommunityStewardModel::replies),
            platform::field("questionId", &CommunityStewardModel::questionId),
            platform::field("createTime", &CommunityStewardModel::createTime),
            platform::field("portrait", &CommunityStewardModel::portrait),
            platform::field("nickname", &CommunityStewardModel::nickname),
            platform::field("canReply", &CommunityStewardModel::canReply),
            platform::field("communityName", &CommunityStewardModel::communityName),
            platform::field("communityId", &CommunityStewardModel::communityId),
            platform::field("staffName", &CommunityStewardModel::staffName),
        };
    }
};

} // namespace vuvar
