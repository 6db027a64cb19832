#pragma once
// The function block of the home-page reply: the grid's functions, in order, and their count.
#include "core/ConfFuncsModel.h"

#include <vector>

namespace vuvar {

struct FuncModel {
    std::optional<std::int64_t> total;
    std::vector<ConfFuncsModel> infos;

    static constexpr auto fields() {
        return std::tuple{platform::field("total", &FuncModel::total),
                          platform::field("infos", &FuncModel::infos)};
    }
};

} // namespace vuvar
