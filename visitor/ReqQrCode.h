#pragma once
// The parse request of a scanned code: its text as "qrCode".
#include "platform/foundation/ModelMapper.h"

#include <string>

namespace vuvar {

struct ReqQrCode {
    std::string qrCode;

    static constexpr auto fields() { return std::tuple{platform::field("qrCode", &ReqQrCode::qrCode)}; }
};

} // namespace vuvar
