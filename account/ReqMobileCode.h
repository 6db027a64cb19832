#pragma once
// The parameters of a verification-code request: the device and the phone number to send it to.
#include "core/RequestBeans.h"

#include <optional>
#include <string>

namespace vuvar {

struct ReqMobileCode : ReqDeviceId {
    std::optional<std::string> mobile;
    static constexpr auto fields() {
        return std::tuple_cat(ReqDeviceId::fields(),
                              std::tuple{platform::field("mobile", &ReqMobileCode::mobile)});
    }
};

} // namespace vuvar
