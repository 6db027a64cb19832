#pragma once
// The resident behind a question, as the resident-card reply gives it: house addresses in the
// order shown, phone number, head picture and name.
#include "platform/foundation/ModelMapper.h"

#include <string>
#include <vector>

namespace vuvar {

struct CommunityStewardUserMsgModel {
    std::vector<std::string> addresses;
    std::string phoneNum;
    std::string headUrl;
    std::string name;

    static constexpr auto fields() {
        return std::tuple{
            platform::field("addresses", &CommunityStewardUserMsgModel::addresses),
            platform::field("phoneNum", &CommunityStewardUserMsgModel::phoneNum),
            platform::field("headUrl", &CommunityStewardUserMsgModel::headUrl),
            platform::field("name", &CommunityStewardUserMsgModel::name),
        };
    }
};

} // namespace vuvar
