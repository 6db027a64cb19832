/*
 * One configured page as read from the server's JSON, with its modules nested as ConfModulesModel.
 */
#pragma once
// One configured page and its modules.
#include "home/ConfModulesModel.h"

namespace vuvar {

struct ConfPagesModel {
    std::string pageName;
    std::optional<std::int64_t> ID;
    std::vector<ConfModulesModel> confModules;
    std::string pageCode;
    std::string cornerUrl;

    // Maps JSON keys to members, with "id" going to ID as in the module model; members not listed
    // here are not read.
    static constexpr auto fields() {
        using M = ConfPagesModel;
        using platform::field;
        return std::tuple{
            field("pageName", &M::pageName),       field("id", &M::ID),
            field("confModules", &M::confModules), field("pageCode", &M::pageCode),
            field("cornerUrl", &M::cornerUrl),
        };
    }
};

} // namespace vuvar
