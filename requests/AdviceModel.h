#pragma once
// One complaint or suggestion of a resident as the server sends it. `status` 0 or absent: not
// replied; any other value: replied. `createTime` is in milliseconds since 1970.
#include "media/ImageModel.h"
#include "platform/foundation/ModelMapper.h"
#include "requests/AdviceReplyModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vuvar {

struct AdviceModel {
    std::string mobile;
    std::string content;
    std::string customer;
    std::int64_t ID = 0;
    std::string address;
    std::optional<std::int64_t> status;
    std::vector<AdviceReplyModel> replies;
    std::string typeName;
    std::optional<double> createTime;
    std::vector<ImageModel> images;

    bool isReplied() const { return status.value_or(0) != 0; }

    static constexpr auto fields() {
        return std::tuple{
            platform::field("mobile", &AdviceModel::mobile),
            platform::field("content", &AdviceModel::content),
            platform::field("customer", &AdviceModel::customer),
            platform::field("id", &AdviceModel::ID),
            platform::field("address", &AdviceModel::address),
            platform::field("status", &AdviceModel::status),
            platform::field("replies", &AdviceModel::replies),
            platform::field("typeName", &AdviceModel::typeName),
            platform::field("createTime", &AdviceModel::createTime),
            platform::field("images", &AdviceModel::images),
        };
    }
};

} // namespace vuvar
