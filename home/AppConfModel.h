#pragma once
// The root of one application configuration: which pages, modules and functions the server
// lets the app offer.
#include "home/ConfPagesModel.h"

namespace vuvar {

struct AppConfModel {
    std::optional<std::int64_t> ID;
    std::string appName;
    std::vector<ConfPagesModel> confPages;
    std::string appCode;
    std::optional<std::int64_t> versionNo;

    static constexpr auto fields() {
        using M = AppConfModel;
        using platform::field;
        return std::tuple{
            field("id", &M::ID),
            field("appName", &M::appName),
            field("confPages", &M::confPages),
            field("appCode", &M::appCode),
            field("versionNo", &M::versionNo),
        };
    }
};

} // namespace vuvar
