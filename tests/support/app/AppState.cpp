#include "tests/support/app/AppState.h"

#include "account/LoginViewController.h"
#include "core/KZQAPIUrl.h"
#include "core/KZQBaseViewController.h"
#include "core/KZQRule.h"
#include "core/PageTargets.h"
#include "core/RequestManager.h"
#include "core/RunSession.h"
#include "platform/services/KeyboardManager.h"
#include "tests/support/PlatformState.h"
#include "uikit/ZIZAlertView.h"

namespace support {

void resetAppState() {
    using namespace vuvar;
    // The alert first: taking it away runs none of its blocks, which could reach what follows.
    ZIZAlertView::reset();

    RunSession::shared().reset();
    KZQAPIUrl::sharedInstance().reload();
    KZQRule::instanceSingleton().resetForLaunch();
    KZQBaseViewController::resetConnectInfoRequests();
    KZQBaseViewController::setLoginScreenFactory(nullptr);
    KZQBaseViewController::setMainScreenFactory(nullptr);
    PageTargets::shared() = {};
    RequestManager::setDefaultTimeInterval(45.0); // the request layer's own default
    LoginViewController::resetSwitcherCount();

    resetPlatformState();
    // The keyboard manager watches every keyboard once it is set up: only the app's tests want it.
    platform::KeyboardManager::shared().reset();
}

} // namespace support
