#pragma once
// What WeChat hands back to the app through a URL: one request or one response, each of a kind
// the receiver tells apart, given to the receiver the app passes along with the URL.
#include "platform/foundation/Json.h"

#include <string>

namespace platform {

struct WeChatRequest {
    enum class Kind {
        getMessage,   // WeChat asks the app for a message
        showMessage,  // WeChat asks the app to show a message
        launchFromWX, // the app was launched from WeChat
        other,
    };
    Kind kind = Kind::other;
    std::string openID;
    Json fields = Json::object(); // whatever else the request carries (message, extra info ...)
};

struct WeChatResponse {
    enum class Kind {
        sendMessage, // the answer to a message the app sent to WeChat (a share)
        auth,        // the answer to a sign-in request
        addCard,     // the answer to adding cards to the card package
        pay,         // a payment result
        other,
    };
    static constexpr int success = 0;
    static constexpr int userCancel = -2;

    Kind kind = Kind::other;
    int errCode = success;
    std::string errStr;
    Json fields = Json::object(); // kind-specific members (code, state, returnKey ...)
};

class WeChatReceiver {
  public:
    virtual ~WeChatReceiver() = default;
    virtual void onReq(const WeChatRequest& request) = 0;
    virtual void onResp(const WeChatResponse& response) = 0;
};

} // namespace platform
