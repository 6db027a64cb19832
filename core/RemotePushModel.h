#pragma once
// A remote notification's command: what the app opens when the steward opens the notification.
// It is read from the notification's whole user-info dictionary (the platform's own "aps" entry and
// any other key are ignored). The application delegate parks valid ones in the session store and
// presents the landing (KZQRemotePushHandler) for them; the home page presents a parked one.
#include "platform/foundation/ModelMapper.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vuvar {

struct RemotePushModel {
    // What to open.
    static constexpr std::int64_t kNativePage = 0; // the native screen of the page code in bid
    static constexpr std::int64_t kWebPage = 1;    // the web page at url

    std::optional<std::int64_t> cmd; // any value other than the two above opens nothing
    std::string bid;                 // business identifier; a page code for kNativePage
    std::string url;                 // the web page's address for kWebPage
    std::string params;              // JSON object text, handed unchanged to the router

    // Without cmd nothing can be opened; a native page needs its code and a web page its address.
    // Any other cmd is valid: its landing opens nothing and closes by itself.
    bool isValidRemotePush() const {
        if (!cmd) return false;
        if (*cmd == kNativePage) return !bid.empty();
        if (*cmd == kWebPage) return !url.empty();
        return true;
    }

    // "cmd,bid,url", for logs.
    std::string description() const { return std::to_string(cmd.value_or(0)) + "," + bid + "," + url; }

    static constexpr auto fields() {
        using M = RemotePushModel;
        using platform::field;
        return std::tuple{field("cmd", &M::cmd), field("bid", &M::bid), field("url", &M::url),
                          field("params", &M::params)};
    }

    // The model of a user-info dictionary; an empty model (invalid) for anything that is not one.
    static RemotePushModel fromUserInfo(const platform::Json& userInfo) {
        if (!userInfo.is_object()) return {};
        return platform::fromJson<RemotePushModel>(userInfo);
    }
};

} // namespace vuvar
