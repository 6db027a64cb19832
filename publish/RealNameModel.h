/*
 * Declares through fields() which reply key fills each member of the record, with "id" going to
 * ID. Only ID and createTime are optional and so can mark an absent value; the other members are
 * plain strings.
 */
#pragma once
// A resident's real-name record. Nothing maps a reply into it.
#include "platform/foundation/ModelMapper.h"

#include <optional>
#include <string>

namespace vuvar {

struct RealNameModel {
    std::string idCard;
    std::string uid;
    std::string userName;
    std::optional<std::int64_t> ID;
    std::string cardNum;
    std::string phoneNum;
    std::optional<double> createTime;

    static constexpr auto fields() {
        return std::tuple{
            platform::field("idCard", &RealNameModel::idCard),
            platform::field("uid", &RealNameModel::uid),
            platform::field("userName", &RealNameModel::userName),
            platform::field("id", &RealNameModel::ID),
            platform::field("cardNum", &RealNameModel::cardNum),
            platform::field("phoneNum", &RealNameModel::phoneNum),
            platform::field("createTime", &RealNameModel::createTime),
        };
    }
};

} // namespace vuvar
