#pragma once
// One configured function: the unit the home grid, the steward and query tabs, the page-code
// router and the notification screens pass around. Records built by hand fill only h5Url,
// linkPageCode and params.
#include "platform/foundation/ModelMapper.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vuvar {

struct ConfFuncsModel {
    std::optional<std::int64_t> ID;
    std::string subtitle;
    std::string funcName;
    std::string headline;
    std::string params; // JSON object text; "key1", "key2" ... go to the native screen
    std::string cornerUrl;
    std::string headlineStyle;
    std::string funcCode;
    std::string androidPageCode;
    std::string subtitleStyle;
    std::string isSwitch;
    std::string iospageCode;
    std::string h5Url;
    std::string iconUrl;
    std::string linkPageCode;
    std::optional<std::int64_t> isChecked; // 1 when chosen for the home page

    static constexpr auto fields() {
        using M = ConfFuncsModel;
        using platform::field;
        return std::tuple{
            field("id", &M::ID),
            field("subtitle", &M::subtitle),
            field("funcName", &M::funcName),
            field("headline", &M::headline),
            field("params", &M::params),
            field("cornerUrl", &M::cornerUrl),
            field("headlineStyle", &M::headlineStyle),
            field("funcCode", &M::funcCode),
            field("androidPageCode", &M::androidPageCode),
            field("subtitleStyle", &M::subtitleStyle),
            field("isSwitch", &M::isSwitch),
            field("iospageCode", &M::iospageCode),
            field("h5Url", &M::h5Url),
            field("iconUrl", &M::iconUrl),
            field("linkPageCode", &M::linkPageCode),
            field("isChecked", &M::isChecked),
        };
    }
};

} // namespace vuvar
