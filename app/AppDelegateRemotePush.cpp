// The application delegate's remote notifications: the foreground alert, the taps, and the
// scheduled presentation of the landing.
#include "app/AppDelegate.h"

#include "app/SplashViewController.h"
#include "core/KZQRemotePushHandler.h"
#include "core/KZQRule.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/PushClient.h"

namespace vuvar {

namespace {

// The notification's own text: the "alert" entry of its "aps" when that is a text.
std::string alertTextOf(const platform::Json& userInfo) {
    if (!userInfo.is_object()) return {};
    auto aps = userInfo.find("aps");
    if (aps == userInfo.end() || !aps->is_object()) return {};
    auto alert = aps->find("alert");
    if (alert == aps->end() || !alert->is_string()) return {};
    return alert->get<std::string>();
}

void report(const std::function<void()>& completion) {
    if (completion) completion();
}

} // namespace

void AppDelegate::application_didRegisterForRemoteNotificationsWithDeviceToken(
    platform::Application&, const std::string& deviceToken) {
    platform::PushClient::shared().registerDeviceToken(deviceToken);
}

void AppDelegate::application_didFailToRegisterForRemoteNotificationsWithError(platform::Application&,
                                                                               const std::string&) {}

void AppDelegate::application_didRegisterUserNotificationSettings(platform::Application&, int) {}

void AppDelegate::application_didReceiveRemoteNotification(platform::Application&,
                                                           const platform::Json& userInfo) {
    platform::PushClient::shared().handleRemoteNotification(userInfo);
}

void AppDelegate::application_handleActionWithIdentifier_forLocalNotification_completionHandler(
    platform::Application&, const std::string&, const platform::Json&,
    std::function<void()> completionHandler) {
    report(completionHandler);
}

void AppDelegate::application_handleActionWithIdentifier_forRemoteNotification_completionHandler(
    platform::Application&, const std::string&, const platform::Json&,
    std::function<void()> completionHandler) {
    report(completionHandler);
}

void AppDelegate::application_didReceiveRemoteNotification_fetchCompletionHandler(
    platform::Application&, const platform::Json& userInfo, platform::ApplicationState state,
    std::function<void()> completion) {
    platform::PushClient::shared().handleRemoteNotification(userInfo);
    const auto model = RemotePushModel::fromUserInfo(userInfo);
    switch (state) {
    case platform::ApplicationState::active:
        // One alert at a time: a notification arriving while it is up is dropped.
        if (model.isValidRemotePush() && !m_isShowingPushMsg) showPushAlert(userInfo, model);
        break;
    case platform::ApplicationState::inactive:
        // The user tapped it while the app came to the front: over whatever screen is on top.
        if (model.isValidRemotePush()) {
            auto top = getPresentedViewController();
            auto parked = parkTapped(model, top);
            if (top) schedulePushPresentation(std::move(parked), kPushPresentDelay);
        }
        break;
    case platform::ApplicationState::background:
        break;
    }
    report(completion);
}

void AppDelegate::showPushAlert(const platform::Json& userInfo, const RemotePushModel& model) {
    std::string message = alertTextOf(userInfo);
    if (message.empty()) message = kPushAlertDefaultMessage;
    m_pushPresentingController = getPresentedViewController();
    auto alert = platform::AlertView::create(kPushAlertTitle, message, weak_from_this(), kPushAlertIgnore,
                                             {kPushAlertOpen});
    // Without a window to show it on, no alert is up, so none blocks the next notification.
    m_isShowingPushMsg = alert->show();
    KZQRule::instanceSingleton().remotePushModel = std::make_shared<const RemotePushModel>(model);
}

void AppDelegate::alertView_clickedButtonAtIndex(platform::AlertView&, int buttonIndex) {
    m_isShowingPushMsg = false;
    // "忽略" leaves the model parked: the home page presents it the next time it is shown.
    if (buttonIndex == 0) return;
    auto parked = KZQRule::instanceSingleton().remotePushModel;
    if (!parked || !parked->isValidRemotePush() || !m_pushPresentingController.lock()) return;
    // The model parked now is the one to present; if a tap replaces it meanwhile, the tap's own
    // presentation shows that one instead.
    schedulePushPresentation(std::move(parked), kPushPresentDelay);
}

void AppDelegate::willPresentNotification(const platform::Json& userInfo, bool remote,
                                          std::function<void(int)> completion) {
    if (remote) platform::PushClient::shared().handleRemoteNotification(userInfo);
    if (completion)
        completion(platform::PushClient::typeBadge | platform::PushClient::typeSound |
                   platform::PushClient::typeAlert);
}

void AppDelegate::didReceiveNotificationResponse(const platform::Json& userInfo, bool remote,
                                                 std::function<void()> completion) {
    if (!remote) return report(completion);
    platform::PushClient::shared().handleRemoteNotification(userInfo);
    const auto model = RemotePushModel::fromUserInfo(userInfo);
    auto top = getPresentedViewController();
    if (!model.isValidRemotePush() || !top) return report(completion);
    auto parked = parkTapped(model, top);
    // Over the splash the steward is not signed in yet: the home page presents it after sign-in.
    if (!std::dynamic_pointer_cast<SplashViewController>(top))
        schedulePushPresentation(std::move(parked), kPushTapPresentDelay);
    report(completion);
}

std::shared_ptr<const RemotePushModel>
AppDelegate::parkTapped(const RemotePushModel& model, const std::shared_ptr<platform::ViewController>& top) {
    // The latest explicit tap wins: it replaces whatever is parked, which calls off the
    // presentation scheduled for that one.
    auto parked = std::make_shared<const RemotePushModel>(model);
    KZQRule::instanceSingleton().remotePushModel = parked;
    m_pushPresentingController = top;
    return parked;
}

void AppDelegate::schedulePushPresentation(std::shared_ptr<const RemotePushModel> model,
                                           platform::Duration delay) {
    // Unowned: a newer presentation does not call this one off, the parked model decides.
    platform::RunLoop::main().postAfterDetached(
        delay, platform::weakCall(this, &AppDelegate::presentParkedPush, std::move(model)));
}

void AppDelegate::presentParkedPush(const std::shared_ptr<const RemotePushModel>& model) {
    auto& rule = KZQRule::instanceSingleton();
    // Presented, replaced or dropped meanwhile: this presentation is no longer wanted.
    if (!model || rule.remotePushModel != model) return;
    auto top = getPresentedViewController();
    // A screen busy presenting cannot take the landing; the model stays parked for the home page.
    if (!top || top->presentedViewController()) return;
    auto handler = KZQRemotePushHandler::create(*model);
    top->presentViewController(handler, true);
    if (top->presentedViewController() != handler) return;
    rule.remotePushModel.reset();
    m_pushPresentingController.reset();
}

std::shared_ptr<platform::ViewController> AppDelegate::getPresentedViewController() const {
    auto window = platform::Window::keyWindow();
    if (!window) window = m_window;
    auto screen = window ? window->rootViewController() : nullptr;
    while (screen) {
        auto presented = screen->presentedViewController();
        if (!presented) break;
        screen = presented;
    }
    return screen;
}

} // namespace vuvar
