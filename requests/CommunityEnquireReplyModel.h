/*
 * Holds one reply parsed from a server row. fields() maps each JSON key to an optional member, and
 * the key "id" fills communityEnquireReplyID. The detail screen reads isStewardReply to choose the
 * cell kind, so isSteward 0 or 2 is drawn as someone else's reply, and only 1 or an absent value
 * as the steward's.
 */
#pragma once
// One reply to a public enquiry: by the steward (isSteward 1) or by someone else.
#include "platform/foundation/ModelMapper.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vuvar {

struct CommunityEnquireReplyModel {
    std::optional<std::int64_t> isSteward;
    std::optional<std::string> content;
    std::optional<std::string> replyer;
    std::optional<std::int64_t> communityEnquireReplyID;
    std::optional<std::string> portrait;
    std::optional<std::string> replyerId;
    std::optional<double> createTime; // milliseconds since 1970
    std::optional<std::int64_t> pasteId;

    static constexpr auto fields() {
        return std::tuple{
            platform::field("isSteward", &CommunityEnquireReplyModel::isSteward),
            platform::field("content", &CommunityEnquireReplyModel::content),
            platform::field("replyer", &CommunityEnquireReplyModel::replyer),
            platform::field("id", &CommunityEnquireReplyModel::communityEnquireReplyID),
            platform::field("portrait", &CommunityEnquireReplyModel::portrait),
            platform::field("replyerId", &CommunityEnquireReplyModel::replyerId),
            platform::field("createTime", &CommunityEnquireReplyModel::createTime),
            platform::field("pasteId", &CommunityEnquireReplyModel::pasteId),
        };
    }

    // Drawn as the steward's reply: isSteward absent or 1.
    bool isStewardReply() const { return !isSteward || *isSteward == 1; }
};

} // namespace vuvar
