#pragma once
// A sign-in request as a login screen builds one: the type of sign-in, the staff number and the
// password, written to the wire under the names the server reads.
#include "platform/foundation/ModelMapper.h"

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

namespace vuvar::test {

struct LoginBean {
    std::int32_t loginType = 104;
    std::optional<std::string> staffNo;
    std::optional<std::string> password;
    static constexpr auto fields() {
        return std::tuple{platform::field("loginType", &LoginBean::loginType),
                          platform::field("staffNo", &LoginBean::staffNo),
                          platform::field("password", &LoginBean::password)};
    }
};

} // namespace vuvar::test
