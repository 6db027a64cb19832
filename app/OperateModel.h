#pragma once
// The server's newest published version of the app, as the update notice reads it.
#include "platform/foundation/ModelMapper.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vuvar {

struct OperateModel {
    // The newest version in dotted form, despite the field's name.
    std::optional<std::string> phone;
    std::optional<std::string> title;
    std::optional<std::string> content;
    std::optional<std::string> appName;
    // What "马上去" opens: the app's store page.
    std::optional<std::string> location;
    // 1 once per installed version, 2 once a day, 3 every launch, 4 every launch and forced; any
    // other value (absent reads as 0) only until some update alert was answered.
    std::int64_t noticetype = 0;

    static constexpr auto fields() {
        return std::tuple{
            platform::field("phone", &OperateModel::phone),
            platform::field("title", &OperateModel::title),
            platform::field("content", &OperateModel::content),
            platform::field("appName", &OperateModel::appName),
            platform::field("location", &OperateModel::location),
            platform::field("noticetype", &OperateModel::noticetype),
        };
    }
};

} // namespace vuvar
