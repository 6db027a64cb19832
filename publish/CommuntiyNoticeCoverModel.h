#pragma once
// A notice's cover picture and title. No reply is read into it.
#include "platform/foundation/ModelMapper.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vuvar {

struct CommuntiyNoticeCoverModel {
    std::optional<std::int64_t> ID;
    std::optional<std::string> cover;
    std::optional<std::string> title;

    static constexpr auto fields() {
        return std::tuple{
            platform::field("id", &CommuntiyNoticeCoverModel::ID),
            platform::field("cover", &CommuntiyNoticeCoverModel::cover),
            platform::field("title", &CommuntiyNoticeCoverModel::title),
        };
    }
};

} // namespace vuvar
