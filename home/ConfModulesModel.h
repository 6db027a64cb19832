/*
 * Maps one module object of the server's page configuration. fields() pairs each JSON key with a
 * member for platform's generic conversion, and confFuncs nests one ConfFuncsModel per function of
 * the module.
 */
#pragma once
// One module of a configured page ("WPD_GJ_GJ" the steward list, "WPD_CX_CX" the query list).
#include "core/ConfFuncsModel.h"

#include <vector>

namespace vuvar {

struct ConfModulesModel {
    // Read from the JSON key "id" and held as an optional number, unlike the string members.
    std::optional<std::int64_t> ID;
    std::string isAdvertise;
    std::vector<ConfFuncsModel> confFuncs;
    std::string subtitle;
    std::string headline;
    std::string cornerUrl;
    std::string headlineStyle;
    std::string moduleName;
    std::string subtitleStyle;
    std::string iconUrl;
    std::string moduleCode;
    std::string adPositionCode;
    // Kept as raw text, so its keys must be parsed out separately before use.
    std::string params; // JSON object text
    std::string contentStyle;

    // Lists each JSON key with the member it fills; a member left out of this tuple is not read
    // from JSON and keeps its default.
    static constexpr auto fields() {
        using M = ConfModulesModel;
        using platform::field;
        return std::tuple{
            field("id", &M::ID),
            field("isAdvertise", &M::isAdvertise),
            field("confFuncs", &M::confFuncs),
            field("subtitle", &M::subtitle),
            field("headline", &M::headline),
            field("cornerUrl", &M::cornerUrl),
            field("headlineStyle", &M::headlineStyle),
            field("moduleName", &M::moduleName),
            field("subtitleStyle", &M::subtitleStyle),
            field("iconUrl", &M::iconUrl),
            field("moduleCode", &M::moduleCode),
            field("adPositionCode", &M::adPositionCode),
            field("params", &M::params),
            field("contentStyle", &M::contentStyle),
        };
    }
};

} // namespace vuvar
