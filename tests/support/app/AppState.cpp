#include "tests/support/app/AppState.h"

#include "account/LoginViewController.h"
#include "core/KZQAPIUrl.h"
#include "core/KZQBaseViewController.h"
#include "core/KZQRule.h"
#include "core/PageTargets.h"
#include "core/RequestManager.h"
#include "core/RunSession.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/KeyboardManager.h"
#include "platform/services/PictureCache.h"
#include "platform/services/PushClient.h"
#include "platform/services/ShareClient.h"
#include "platform/services/WeChatClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ViewController.h"
#include "uikit/ZIZAlertView.h"

#include <optional>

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

    platform::Keyboard::shared().reset();
    platform::KeyboardManager::shared().reset();
    platform::PushClient::shared().reset();
    platform::AnalyticsClient::shared().reset();
    platform::ShareClient::shared().reset();
    platform::WeChatClient::shared().reset();
    platform::PictureCache::shared().reset();
    platform::Application::shared().reset();
    platform::ViewController::resetRefusedPresentations();

    platform::Screen::main().setSize({375, 667});
    platform::Device::current().setSystemVersionOverride(std::nullopt);
    platform::Device::current().setMachineIdentifierOverride(std::nullopt);
    platform::Device::current().setUserInterfaceIdiom(platform::UserInterfaceIdiom::phone);
}

} // namespace support
