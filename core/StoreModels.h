/*
 * Three server records are plain structs that the model mapper reads and writes through each
 * struct's fields() table: an advert, an advert position holding a list of adverts, and a user
 * profile. Each table pairs a JSON key with a member pointer, in declaration order. A struct
 * nested in another, as AdInfoModel is in AdPageModel, goes through its own table. Members start
 * as an empty optional or an empty vector and carry no other defaults.
 */
#pragma once
// The models the session store keeps: the user profile and the advert records.
#include "platform/foundation/ModelMapper.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vuvar {

// One advert: its picture and where it links.
struct AdInfoModel {
    std::optional<std::string> webLinkurl;
    std::optional<std::int64_t> linkType;
    std::optional<std::string> imageUrl;
    std::optional<std::string> params;
    // An integer like linkType, so an id is kept exactly rather than rounded through a double.
    std::optional<std::int64_t> adId;
    std::optional<std::string> linkPageCode;
    static constexpr auto fields() {
        return std::tuple{
            platform::field("webLinkurl", &AdInfoModel::webLinkurl),
            platform::field("linkType", &AdInfoModel::linkType),
            platform::field("imageUrl", &AdInfoModel::imageUrl),
            platform::field("params", &AdInfoModel::params),
            platform::field("adId", &AdInfoModel::adId),
            platform::field("linkPageCode", &AdInfoModel::linkPageCode),
        };
    }
};

// One advert position ("WPD_START_001" ...) with its adverts.
struct AdPageModel {
    std::optional<std::string> code;
    // Each element is an AdInfoModel, read and written through that struct's own fields() table.
    std::vector<AdInfoModel> advertisementInfo;
    static constexpr auto fields() {
        return std::tuple{platform::field("code", &AdPageModel::code),
                          platform::field("advertisementInfo", &AdPageModel::advertisementInfo)};
    }
};

// A user profile as the server sends it. Numbers and texts are all optional objects; ids, flags
// and kinds are integers, kept exactly (an id past 2^53 would not survive a double), and only the
// coordinates have fractions.
struct CommunityMessageModel {
    using Int = std::optional<std::int64_t>;
    using Num = std::optional<double>;
    using Text = std::optional<std::string>;
    // Flags such as isDeleted are held as integers through the Int alias, not as booleans, so any
    // value the server sends is kept.
    Int isDeleted;
    Text portrait;
    Int communityId;
    Text communityName;
    Text nickname;
    Text buildUnitName;
    Text buildName;
    Text tezid;
    Int isAudit;
    // Upper-case, so the member name differs from the key: fields() maps it from the JSON key
    // "id", the only entry whose key and member name are not the same.
    Int ID;
    Text mobile;
    Text room;
    Int groupId;
    Text groupName;
    Int isDefault;
    // locationY and locationX are the only floating-point members; every other number here is a
    // 64-bit integer.
    Num locationY;
    Num locationX;
    Int isOwner;
    Int ownerType;
    Text inviteCode;
    Int qqbanding;
    Text roomName;
    Int regType;
    Int isSync;
    Text communityShortName;
    Text synctime;
    // accoutId and accountId further down are separate keys, each mapped to its own member, and
    // neither is filled from the other.
    Text accoutId;
    Int buildUnitId;
    Text name;
    Int roomId;
    Text email;
    Int isActivity;
    Int isDisabled;
    Text createTime;
    Int buildId;
    Text accountId;
    Int gender;
    Int isSetPass;
    Text idCard;
    Int residentCertiStatus;
    Int weixinbanding;
    Int weibobanding;

    // Adding a member means adding its entry here as well, with the key spelled exactly as the
    // server sends it.
    static constexpr auto fields() {
        using M = CommunityMessageModel;
        using platform::field;
        return std::tuple{
            field("isDeleted", &M::isDeleted),
            field("portrait", &M::portrait),
            field("communityId", &M::communityId),
            field("communityName", &M::communityName),
            field("nickname", &M::nickname),
            field("buildUnitName", &M::buildUnitName),
            field("buildName", &M::buildName),
            field("tezid", &M::tezid),
            field("isAudit", &M::isAudit),
            field("id", &M::ID),
            field("mobile", &M::mobile),
            field("room", &M::room),
            field("groupId", &M::groupId),
            field("groupName", &M::groupName),
            field("isDefault", &M::isDefault),
            field("locationY", &M::locationY),
            field("locationX", &M::locationX),
            field("isOwner", &M::isOwner),
            field("ownerType", &M::ownerType),
            field("inviteCode", &M::inviteCode),
            field("qqbanding", &M::qqbanding),
            field("roomName", &M::roomName),
            field("regType", &M::regType),
            field("isSync", &M::isSync),
            field("communityShortName", &M::communityShortName),
            field("synctime", &M::synctime),
            field("accoutId", &M::accoutId),
            field("buildUnitId", &M::buildUnitId),
            field("name", &M::name),
            field("roomId", &M::roomId),
            field("email", &M::email),
            field("isActivity", &M::isActivity),
            field("isDisabled", &M::isDisabled),
            field("createTime", &M::createTime),
            field("buildId", &M::buildId),
            field("accountId", &M::accountId),
            field("gender", &M::gender),
            field("isSetPass", &M::isSetPass),
            field("idCard", &M::idCard),
            field("residentCertiStatus", &M::residentCertiStatus),
            field("weixinbanding", &M::weixinbanding),
            field("weibobanding", &M::weibobanding),
        };
    }
};

} // namespace vuvar
