/*
 * Holds one house certification, with the certified houses listed under "userCetificationInfos",
 * each decoded as a UserCommuntlyModel. The identity and contact details appear twice: once for
 * the resident (idCard, phoneNum, userName) and once for the applicant (the applyer fields). Ids,
 * flags and the time are optional. The text fields are plain strings.
 */
#pragma once
// A resident's house certification, with the resident's house records. "images" and "imageUrls"
// keep the reply's elements as they are. Nothing maps a reply into it.
#include "platform/foundation/ModelMapper.h"
#include "publish/UserCommuntlyModel.h"

#include <optional>
#include <string>
#include <vector>

namespace vuvar {

struct TenementModel {
    // Read from the reply's "id" key; every other key matches its member's name.
    std::optional<std::int64_t> ID;
    std::optional<double> createTime;
    std::string uid;
    std::string idCard;
    std::string phoneNum;
    std::string userName;
    std::string applyerPhoneNum;
    std::optional<std::int64_t> isOwner;
    std::string failCause;
    std::optional<std::int64_t> cetificationType;
    std::vector<platform::Json> images;
    std::vector<platform::Json> imageUrls;
    std::optional<std::int64_t> isAudit;
    std::string address;
    std::string applyerName;
    std::string applyerIdCard;
    // Each element is decoded through UserCommuntlyModel's own key table.
    std::vector<UserCommuntlyModel> userCetificationInfos;

    static constexpr auto fields() {
        return std::tuple{
            platform::field("id", &TenementModel::ID),
            platform::field("createTime", &TenementModel::createTime),
            platform::field("uid", &TenementModel::uid),
            platform::field("idCard", &TenementModel::idCard),
            platform::field("phoneNum", &TenementModel::phoneNum),
            platform::field("userName", &TenementModel::userName),
            platform::field("applyerPhoneNum", &TenementModel::applyerPhoneNum),
            platform::field("isOwner", &TenementModel::isOwner),
            platform::field("failCause", &TenementModel::failCause),
            platform::field("cetificationType", &TenementModel::cetificationType),
            platform::field("images", &TenementModel::images),
            platform::field("imageUrls", &TenementModel::imageUrls),
            platform::field("isAudit", &TenementModel::isAudit),
            platform::field("address", &TenementModel::address),
            platform::field("applyerName", &TenementModel::applyerName),
            platform::field("applyerIdCard", &TenementModel::applyerIdCard),
            platform::field("userCetificationInfos", &TenementModel::userCetificationInfos),
        };
    }
};

} // namespace vuvar
