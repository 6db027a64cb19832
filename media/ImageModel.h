#pragma once
// One picture as the server and the screens exchange it: the thumbnail's address, the full
// picture's address (in a publish request: the upload hash the object store returned) and the
// picture's size in pixels. Every field may be absent; a request that carries only the hash
// sends {"imageUrl": hash}.
#include "platform/foundation/ModelMapper.h"

#include <optional>
#include <string>

namespace vuvar {

struct ImageModel {
    std::optional<std::string> tempUrl;
    std::optional<std::string> imageUrl;
    std::optional<double> width;
    std::optional<double> height;

    static constexpr auto fields() {
        return std::tuple{
            platform::field("tempUrl", &ImageModel::tempUrl),
            platform::field("imageUrl", &ImageModel::imageUrl),
            platform::field("width", &ImageModel::width),
            platform::field("height", &ImageModel::height),
        };
    }
};

} // namespace vuvar
