#pragma once
// A scanned QR code as the server parsed it ("property.qrCode.parse"): a web link or a page code
// with parameters. The QR scanner builds it and hands it to the page-code router, which is why it
// lives beside the router rather than with the scanner.
#include "platform/foundation/ModelMapper.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vuvar {

struct QrCodeModel {
    std::string command; // a page code, or "T80001": open the link in the system browser
    std::string h5Url;   // the code's web link; empty for native targets
    std::optional<std::int64_t> h5UrlAddToken;
    std::string params; // JSON object text; a "key1" link takes the place of h5Url
    std::string addParams;

    static constexpr auto fields() {
        using M = QrCodeModel;
        using platform::field;
        return std::tuple{field("command", &M::command), field("h5Url", &M::h5Url),
                          field("h5UrlAddToken", &M::h5UrlAddToken), field("params", &M::params),
                          field("addParams", &M::addParams)};
    }
};

} // namespace vuvar
