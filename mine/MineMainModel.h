#pragma once
// The signed-in steward's own record, as my page reads it from the reply of
// "property.myHomePageService.homePage".
//
// The reply also carries the steward's login secret key ("loginSecretKey") and identity-card
// number ("identityCardNo"). The app has no use for either, so the model has no place for them:
// they are never read out of the reply, and so never kept, stored or written to a log.
#include "platform/foundation/ModelMapper.h"

#include <cstdint>
#include <string>

namespace vuvar {

struct MineMainModel {
    std::int64_t ID = 0;
    std::string orgName;
    std::string portrait; // the avatar's picture address
    std::string uid;
    std::string mobile;
    std::int64_t errorCount = 0;
    std::string userName;
    std::string positionName;
    std::string staffNo;
    std::int64_t orgId = 0;
    // The steward's account identifier on the company's platform.
    std::string tezid;
    std::int64_t isLocked = 0;
    std::string nickname;
    std::string email;
    std::int64_t positionId = 0;
    std::int64_t lastErrorTime = 0;
    // In fen (hundredths of a yuan).
    std::int64_t balance = 0;

    static constexpr auto fields() {
        using M = MineMainModel;
        using platform::field;
        return std::tuple{
            field("id", &M::ID),
            field("orgName", &M::orgName),
            field("portrait", &M::portrait),
            field("uid", &M::uid),
            field("mobile", &M::mobile),
            field("errorCount", &M::errorCount),
            field("userName", &M::userName),
            field("positionName", &M::positionName),
            field("staffNo", &M::staffNo),
            field("orgId", &M::orgId),
            field("tezid", &M::tezid),
            field("isLocked", &M::isLocked),
            field("nickname", &M::nickname),
            field("email", &M::email),
            field("positionId", &M::positionId),
            field("lastErrorTime", &M::lastErrorTime),
            field("balance", &M::balance),
        };
    }
};

} // namespace vuvar
