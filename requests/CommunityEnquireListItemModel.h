/*
 * Holds one enquiry parsed from a server row. fields() pairs each JSON key with a member, and the
 * key "id" fills communityEnquireID. Every member is optional, so a missing key leaves it empty.
 * Replies arrive nested as complaintAdviceReplyDtos and pictures as a list of ImageModel. The two
 * helpers read the optionals with defaults.
 */
#pragma once
// One public enquiry: a resident's question to the property management, with its pictures.
#include "media/ImageModel.h"
#include "platform/foundation/ModelMapper.h"
#include "requests/CommunityEnquireReplyModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vuvar {

struct CommunityEnquireListItemModel {
    std::optional<std::int64_t> communityEnquireID;
    std::optional<std::string> uttererId;
    std::optional<std::vector<CommunityEnquireReplyModel>> complaintAdviceReplyDtos;
    std::optional<std::int64_t> buildId;
    std::optional<std::int64_t> communityId;
    std::optional<std::int64_t> isReply; // anything but 0 means answered
    std::optional<std::int64_t> roomId;
    std::optional<std::string> utterer;
    std::optional<double> createTime; // milliseconds since 1970
    std::optional<std::string> portrait;
    std::optional<std::vector<ImageModel>> images;
    std::optional<std::int64_t> groupId;
    std::optional<std::string> content;

    static constexpr auto fields() {
        return std::tuple{
            platform::field("id", &CommunityEnquireListItemModel::communityEnquireID),
            platform::field("uttererId", &CommunityEnquireListItemModel::uttererId),
            platform::field("complaintAdviceReplyDtos",
                            &CommunityEnquireListItemModel::complaintAdviceReplyDtos),
            platform::field("buildId", &CommunityEnquireListItemModel::buildId),
            platform::field("communityId", &CommunityEnquireListItemModel::communityId),
            platform::field("isReply", &CommunityEnquireListItemModel::isReply),
            platform::field("roomId", &CommunityEnquireListItemModel::roomId),
            platform::field("utterer", &CommunityEnquireListItemModel::utterer),
            platform::field("createTime", &CommunityEnquireListItemModel::createTime),
            platform::field("portrait", &CommunityEnquireListItemModel::portrait),
            platform::field("images", &CommunityEnquireListItemModel::images),
            platform::field("groupId", &CommunityEnquireListItemModel::groupId),
            platform::field("content", &CommunityEnquireListItemModel::content),
        };
    }

    // An absent isReply counts as 0, meaning unanswered. For example, isReply 2 gives true, while
    // 0 or none gives false.
    bool answered() const { return isReply.value_or(0) != 0; }
    // A missing images list counts as 0 pictures, the same as an empty one.
    std::size_t pictureCount() const { return images ? images->size() : 0; }
};

} // namespace vuvar
