/*
 * The request body for password sign-in: a login type and a set of optional credential strings, of
 * which a caller fills only those its kind of login needs. fields() pairs each member with the key
 * it is written under, in declaration order, for the model-mapping code to walk.
 */
#pragma once
// The request bean of the sign-in method: the login type and the credentials. Fields that are not
// set are not sent.
#include "platform/foundation/ModelMapper.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vuvar {

struct AccountPwdLoginReq {
    // Staff number and password.
    static constexpr std::uint32_t kStaffLogin = 104;

    // Starts at 1. A caller choosing another kind of login, such as kStaffLogin (104), sets it
    // here alongside the matching credentials.
    std::uint32_t loginType = 1;
    std::optional<std::string> deviceId;
    std::optional<std::string> mobile;
    std::optional<std::string> checkcode;
    std::optional<std::string> account;
    std::optional<std::string> password;
    std::optional<std::string> captcha;
    std::optional<std::string> oa_userName;
    std::optional<std::string> oa_password;
    std::optional<std::string> uid;
    std::optional<std::string> access_token;
    std::optional<std::string> au_content;
    std::optional<std::string> staffNo;

    // Keys match the member names exactly, snake-case ones included. A member added to the struct
    // without an entry here is never mapped.
    static constexpr auto fields() {
        using R = AccountPwdLoginReq;
        using platform::field;
        return std::tuple{
            field("loginType", &R::loginType),
            field("deviceId", &R::deviceId),
            field("mobile", &R::mobile),
            field("checkcode", &R::checkcode),
            field("account", &R::account),
            field("password", &R::password),
            field("captcha", &R::captcha),
            field("oa_userName", &R::oa_userName),
            field("oa_password", &R::oa_password),
            field("uid", &R::uid),
            field("access_token", &R::access_token),
            field("au_content", &R::au_content),
            field("staffNo", &R::staffNo),
        };
    }
};

} // namespace vuvar
