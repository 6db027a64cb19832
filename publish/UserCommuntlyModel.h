#pragma once
// A resident's certified house record: the element of the certification list of a resident's
// record ("userCetificationInfos"). Nothing reads its fields yet; it is kept as the server sent it.
#include "platform/foundation/ModelMapper.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vuvar {

struct UserCommuntlyModel {
    std::optional<std::int64_t> ID;
    std::string ownerPhone;
    std::string lateAddress;
    std::string uid;
    std::string buildName;
    std::optional<std::int64_t> isOwner;
    std::string roomName;
    std::string ownerName;
    std::optional<std::int64_t> roomId;
    std::string commnityName;
    std::string customerId;
    std::string ownerIdCard;
    std::string roomCode;

    static constexpr auto fields() {
        using M = UserCommuntlyModel;
        using platform::field;
        return std::tuple{
            field("id", &M::ID),
            field("ownerPhone", &M::ownerPhone),
            field("lateAddress", &M::lateAddress),
            field("uid", &M::uid),
            field("buildName", &M::buildName),
            field("isOwner", &M::isOwner),
            field("roomName", &M::roomName),
            field("ownerName", &M::ownerName),
            field("roomId", &M::roomId),
            field("commnityName", &M::commnityName),
            field("customerId", &M::customerId),
            field("ownerIdCard", &M::ownerIdCard),
            field("roomCode", &M::roomCode),
        };
    }
};

} // namespace vuvar
