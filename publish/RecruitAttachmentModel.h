/*
 * Lists through fields() the reply keys mapped onto the attachment's members, with "id" going to
 * ID. Every member is optional, so a key missing from the reply leaves its member empty. The
 * sign-up row reads only attachKey, as the picture's address.
 */
#pragma once
// One attachment of a recruitment sign-up: a picture's address.
#include "platform/foundation/ModelMapper.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vuvar {

struct RecruitAttachmentModel {
    std::optional<std::int64_t> sortNo;
    std::optional<std::int64_t> ID;
    std::optional<std::string> attachKey;
    std::optional<std::int64_t> refId;
    std::optional<std::string> attachType;

    static constexpr auto fields() {
        return std::tuple{
            platform::field("sortNo", &RecruitAttachmentModel::sortNo),
            platform::field("id", &RecruitAttachmentModel::ID),
            platform::field("attachKey", &RecruitAttachmentModel::attachKey),
            platform::field("refId", &RecruitAttachmentModel::refId),
            platform::field("attachType", &RecruitAttachmentModel::attachType),
        };
    }
};

} // namespace vuvar
