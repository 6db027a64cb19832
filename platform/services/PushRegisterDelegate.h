#pragma once
// What the push client's registration entity reports: the notification centre's two callbacks.
#include "platform/foundation/Json.h"

#include <functional>

namespace platform {

class PushRegisterDelegate {
  public:
    virtual ~PushRegisterDelegate() = default;
    // A notification arrives while the app is in front; `remote` is false for a local one. The
    // delegate reports the presentation options (badge 1, sound 2, alert 4) through `completion`.
    virtual void willPresentNotification(const Json& userInfo, bool remote,
                                         std::function<void(int)> completion) = 0;
    // The user tapped a notification.
    virtual void didReceiveNotificationResponse(const Json& userInfo, bool remote,
                                                std::function<void()> completion) = 0;
};

} // namespace platform
