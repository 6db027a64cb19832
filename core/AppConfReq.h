#pragma once
// The app-configuration request: the current community, the advert application, the icon size
// the device wants and the version of the configuration the app holds (0 when none).
#include "core/RequestBeans.h"
#include "uikit/UIDeviceCommon.h"

#include <string>

namespace vuvar {

struct AppConfReq : ReqCommunityId {
    std::int32_t adAppInfoId = 2;
    std::int32_t versionNo = 0;
    std::int32_t iconSize = 2;
    std::string appCode = "QXN";

    // Only the two large phones of that generation ask for the big icons; the name is compared
    // whole, so later large phones get the ordinary size.
    AppConfReq() {
        const std::string name = UIDeviceCommon::instanceSingleton().deviceName();
        if (name == "iPhone 6 Plus")
            iconSize = 3;
        else if (name == "iPhone 6s Plus")
            iconSize = 3;
        else
            iconSize = 2;
    }

    static constexpr auto fields() {
        return std::tuple_cat(ReqCommunityId::fields(),
                              std::tuple{platform::field("adAppInfoId", &AppConfReq::adAppInfoId),
                                         platform::field("versionNo", &AppConfReq::versionNo),
                                         platform::field("iconSize", &AppConfReq::iconSize),
                                         platform::field("appCode", &AppConfReq::appCode)});
    }
};

} // namespace vuvar
