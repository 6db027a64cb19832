#pragma once
// A new public enquiry with its pictures. No screen of the app sends one.
#include "media/ImageModel.h"
#include "platform/foundation/ModelMapper.h"

#include <string>
#include <vector>

namespace vuvar {

struct ReqSendCommalityEnquire {
    std::vector<ImageModel> images;
    std::string content;

    static constexpr auto fields() {
        return std::tuple{
            platform::field("images", &ReqSendCommalityEnquire::images),
            platform::field("content", &ReqSendCommalityEnquire::content),
        };
    }
};

} // namespace vuvar
