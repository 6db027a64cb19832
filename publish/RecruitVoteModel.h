/*
 * Maps one sign-up dictionary onto optional members through fields(). Each entry pairs a reply key
 * with a member: the key "id" fills ID, and attachList maps a nested array into
 * RecruitAttachmentModel values. The row cell reads only name, phone and the first attachment's
 * attachKey.
 */
#pragma once
// One person's sign-up for a recruitment.
#include "platform/foundation/ModelMapper.h"
#include "publish/RecruitAttachmentModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vuvar {

struct RecruitVoteModel {
    std::optional<std::string> phone;
    std::optional<double> signupTime;
    std::optional<std::int64_t> ID;
    std::optional<std::string> accoutId;
    std::optional<std::int64_t> recruitmentId;
    // Absent and empty differ here: the cell hides the picture in both cases.
    std::optional<std::vector<RecruitAttachmentModel>> attachList;
    std::optional<std::string> name;

    static constexpr auto fields() {
        return std::tuple{
            platform::field("phone", &RecruitVoteModel::phone),
            platform::field("signupTime", &RecruitVoteModel::signupTime),
            platform::field("id", &RecruitVoteModel::ID),
            platform::field("accoutId", &RecruitVoteModel::accoutId),
            platform::field("recruitmentId", &RecruitVoteModel::recruitmentId),
            platform::field("attachList", &RecruitVoteModel::attachList),
            platform::field("name", &RecruitVoteModel::name),
        };
    }
};

} // namespace vuvar
