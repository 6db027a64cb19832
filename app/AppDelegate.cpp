/*
 * Carries out the delegate's launch in this order: debug aspects, push, share, analytics, keyboard
 * settings, web-page pictures, the login and main screen factories, and the screen targets. It
 * then makes the window, picks the first screen, installs the picture-cache key filter and clears
 * local notifications. Later it routes URLs from other apps to the WeChat and share clients in a
 * fixed order, and builds picture-cache keys without the "e=" and "token=" query items. It also
 * starts the update notice and forwards the connect key and access token to RunSession. A
 * file-wide weak pointer lets static callers reach the newest delegate.
 */
#include "app/AppDelegate.h"

#include "account/LoginViewController.h"
#include "app/IWNewfeatureViewController.h"
#include "app/KZQAspectsManager.h"
#include "app/KZQOperateViewController.h"
#include "app/KZQTabBarController.h"
#include "app/ScreenTargets.h"
#include "app/SplashViewController.h"
#include "core/KZQBaseViewController.h"
#include "core/KZQRule.h"
#include "core/RunSession.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/KeyboardManager.h"
#include "platform/services/PictureCache.h"
#include "platform/services/PushClient.h"
#include "platform/services/ShareClient.h"
#include "platform/services/WeChatClient.h"
#include "platform/ui/Device.h"
#include "share/ShareSettings.h"
#include "share/WXApiManager.h"
#include "uikit/UIDeviceCommon.h"
#include "web/WebPagePictures.h"

#include <string_view>
#include <vector>

namespace vuvar {

namespace {

// Weak, so shared() returns null once the front end lets the delegate go; startOperate checks for
// that.
std::weak_ptr<AppDelegate> g_shared;

std::string setting(const char* path, const char* fallback = "") {
    return platform::Settings::shared().string(path, fallback);
}

bool beginsWith(std::string_view text, std::string_view prefix) {
    // substr stops at the end of the text, so an item shorter than the prefix, such as "e",
    // compares unequal and is kept.
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

std::shared_ptr<AppDelegate> AppDelegate::create() {
    auto delegate = platform::make<AppDelegate>();
    g_shared = delegate;
    return delegate;
}

std::shared_ptr<AppDelegate> AppDelegate::shared() {
    return g_shared.lock();
}

AppDelegate::AppDelegate(platform::CreateKey) {}
AppDelegate::~AppDelegate() = default;

// ---- launch and life cycle ----

bool AppDelegate::application_didFinishLaunchingWithOptions(platform::Application& app,
                                                            const platform::Json& launchOptions) {
    KZQAspectsManager::initDebugAspects();
    // The outside services are set up without looking at any result: none of them stops the launch.
    setupPushWithOptions(launchOptions);
    setupShare();
    setupAnalytics();
    setupKeyboardManager();
    // A page's file input takes a picture from the camera or the album, as the forms do.
    WebPagePictures::install();

    // Where the screens lead to when they leave for the login screen or the signed-in app.
    KZQBaseViewController::setLoginScreenFactory([] { return LoginViewController::create(); });
    // Both factories are set before chooseRootController runs, so the first screen already knows
    // where it leads.
    KZQBaseViewController::setMainScreenFactory([] { return KZQTabBarController::create(); });
    registerScreenTargets();

    // The window is made before the first screen is chosen because chooseRootController falls back
    // to it when there is no key window.
    m_window = platform::Window::create(platform::Screen::main().bounds());
    m_window->makeKeyAndVisible();
    chooseRootController();
    imageCacheFilterMethod();
    app.cancelAllLocalNotifications();
    return true;
}

void AppDelegate::applicationWillResignActive(platform::Application&) {}
void AppDelegate::applicationDidEnterBackground(platform::Application&) {}

void AppDelegate::applicationWillEnterForeground(platform::Application& app) {
    app.cancelAllLocalNotifications();
}

void AppDelegate::applicationDidBecomeActive(platform::Application&) {
    platform::ShareClient::shared().applicationDidBecomeActive();
}

void AppDelegate::applicationWillTerminate(platform::Application&) {}

// ---- URLs ----

bool AppDelegate::application_handleOpenURL(platform::Application&, const std::string& url) {
    // WeChat's library is asked first; the share client sees the URL only when WeChat did not take
    // it.
    if (platform::WeChatClient::shared().handleOpenURL(url, &WXApiManager::sharedManager())) return true;
    return platform::ShareClient::shared().handleOpenURL(url);
}

bool AppDelegate::application_openURL_sourceApplication_annotation(platform::Application&,
                                                                   const std::string& url,
                                                                   const std::string& /*sourceApplication*/,
                                                                   const platform::Json& /*annotation*/) {
    auto& share = platform::ShareClient::shared();
    if (share.handleOpenURL(url, nullptr)) return true;
    if (platform::WeChatClient::shared().handleOpenURL(url, &WXApiManager::sharedManager())) return true;
    return share.handleOpenURL(url);
}

void AppDelegate::application_performActionForShortcutItem_completionHandler(
    platform::Application&, const std::string& /*shortcutType*/, std::function<void(bool)>) {}

// ---- the steps of the launch ----

void AppDelegate::setupPushWithOptions(const platform::Json& launchOptions) {
    auto& push = platform::PushClient::shared();
    // Version 10 and later register through the configuration call with this delegate as receiver;
    // older systems use the plain call with the same types.
    if (UIDeviceCommon::instanceSingleton().IOSVersion() >= 10.0)
        push.registerForRemoteNotificationConfig(kNotificationTypes, weak_from_this());
    else
        push.registerForRemoteNotification(kNotificationTypes);
    // The device token the phone answers the registration with, and every notification the phone
    // delivers, come to the delegate.
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    platform::Application::shared().setDeviceTokenHandler([weak](const std::string& token) {
        if (auto self = weak.lock())
            self->application_didRegisterForRemoteNotificationsWithDeviceToken(
                platform::Application::shared(), token);
    });
    platform::Application::shared().setRegistrationFailureHandler([weak](const std::string& error) {
        if (auto self = weak.lock())
            self->application_didFailToRegisterForRemoteNotificationsWithError(
                platform::Application::shared(), error);
    });
    push.setReceiver([weak](const platform::Json& userInfo, platform::ApplicationState state,
                            std::function<void()> completion) {
        // A delegate that is gone still reports the completion, so the push client is never left
        // waiting; each handler above likewise does nothing once the delegate is released.
        if (auto self = weak.lock())
            self->application_didReceiveRemoteNotification_fetchCompletionHandler(
                platform::Application::shared(), userInfo, state, std::move(completion));
        else if (completion)
            completion();
    });
    push.startWithAppKey(setting("push.appKey"), setting("push.channel", "quorvel"), true, launchOptions,
                         std::nullopt);
    // The registration ID's answer is ignored.
    push.registrationID([](int, const std::string&) {});

    // A notification that launched the app waits for the home page, after sign-in.
    if (!launchOptions.is_object()) return;
    // Only an object with a remote-notification entry is read, and a model that is not a valid
    // remote push is dropped.
    auto launched = launchOptions.find(platform::Application::launchOptionsRemoteNotificationKey);
    if (launched == launchOptions.end()) return;
    auto model = RemotePushModel::fromUserInfo(*launched);
    // Parked in KZQRule, the same slot the foreground alert and the taps use.
    if (model.isValidRemotePush())
        KZQRule::instanceSingleton().remotePushModel =
            std::make_shared<const RemotePushModel>(std::move(model));
}

void AppDelegate::setupShare() {
    auto& share = platform::ShareClient::shared();
    share.setAppKey(ShareSettings::appKey());
    // QQ and WeChat both get the company web site as their link.
    const std::string link = ShareSettings::companyWebSite();
    share.setQQ(ShareSettings::qqAppId(), ShareSettings::qqAppKey(), link);
    share.setWeChat(ShareSettings::wechatAppId(), ShareSettings::wechatAppSecret(), link);
    share.openSinaSSO(ShareSettings::weiboRedirectUrl());
}

void AppDelegate::setupAnalytics() {
    auto& analytics = platform::AnalyticsClient::shared();
    analytics.setLogEnabled(false);
    analytics.startWithAppKey(setting("analytics.appKey"), kAnalyticsReportPolicy,
                              setting("analytics.channel", "KZQ_OWNER"));
    analytics.setAppVersion(UIDeviceCommon::CFBundleShortVersionString());
}

void AppDelegate::setupKeyboardManager() {
    platform::KeyboardManager::shared().setSwitches(false);
}

void AppDelegate::chooseRootController() {
    auto& app = platform::Application::shared();
    app.setStatusBarHidden(true);
    app.setStatusBarStyle(platform::StatusBarStyle::defaultStyle);

    auto& defaults = platform::UserDefaults::standard();
    const auto stored = defaults.stringForKey(kGuideBuildKey);
    const auto bundle = platform::Bundle::main().infoValue("CFBundleVersion");
    auto window = platform::Window::keyWindow();
    if (!window) window = m_window;
    // With neither a key window nor the delegate's own, no screen is shown and no build number is
    // stored.
    if (!window) return;
    // For example, stored "41" with bundle "41" shows the splash. Stored "41" with bundle "42"
    // shows the guide and stores "42", so the next launch of that build shows the splash. A bundle
    // without the value never matches.
    if (bundle && stored == bundle) {
        window->setRootViewController(SplashViewController::create());
        return;
    }
    // Stored before the guide shows, so a run closed during the guide does not show it again.
    window->setRootViewController(IWNewfeatureViewController::create());
    defaults.setString(kGuideBuildKey, bundle);
    defaults.synchronize();
}

void AppDelegate::imageCacheFilterMethod() {
    // The filter is a static function and holds no reference to the delegate.
    platform::PictureCache::shared().setCacheKeyFilter(&AppDelegate::imageCacheKeyForURL);
}

std::string AppDelegate::imageCacheKeyForURL(const std::string& url) {
    const std::string_view text = url;
    const auto schemeEnd = text.find("://");
    // No "://", or nothing before it, keeps the full text.
    if (schemeEnd == std::string_view::npos || schemeEnd == 0) return url;
    const std::string_view scheme = text.substr(0, schemeEnd);
    std::string_view rest = text.substr(schemeEnd + 3);
    // The fragment goes first, so a "?" or "/" inside it is never read as part of the address.
    if (auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
    const auto authorityEnd = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, authorityEnd);
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
    // The host alone (no port, an IPv6 literal kept whole) must not be empty.
    std::string_view host = authority;
    // "h:81" gives the host "h", and "[::1]:80" gives "[::1]". In "[::1]" alone the last colon has
    // a "]" after it, so the literal stays whole.
    if (auto colon = host.rfind(':');
        colon != std::string_view::npos && host.find(']', colon) == std::string_view::npos)
        host = host.substr(0, colon);
    // With no "/" or "?" after the authority there is no path, so the text is kept.
    if (host.empty() || authorityEnd == std::string_view::npos) return url;
    rest = rest.substr(authorityEnd);
    const auto queryStart = rest.find('?');
    const std::string_view path = rest.substr(0, queryStart);
    if (path.empty() || queryStart == std::string_view::npos) return url;
    const std::string_view query = rest.substr(queryStart + 1);
    if (query.empty()) return url;

    std::vector<std::string_view> kept;
    for (std::size_t start = 0;;) {
        const auto amp = query.find('&', start);
        // For the last item npos serves as the length, which takes the rest of the query.
        const std::string_view item = query.substr(start, amp == std::string_view::npos ? amp : amp - start);
        if (!beginsWith(item, "e=") && !beginsWith(item, "token=")) kept.push_back(item);
        if (amp == std::string_view::npos) break;
        start = amp + 1;
    }
    // The key keeps the port but not the user part. When every item is filtered, as in "?token=t",
    // the key ends at the path with no "?".
    std::string key = std::string(scheme) + "://" + std::string(authority) + std::string(path);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        key += i == 0 ? "?" : "&";
        key += kept[i];
    }
    return key;
}

void AppDelegate::startOperate() {
    auto delegate = shared();
    // A notice already held blocks a second one; with no delegate nothing starts.
    if (!delegate || delegate->m_operateController) return;
    auto controller = KZQOperateViewController::create();
    delegate->m_operateController = controller;
    controller->start();
}

// ---- run-wide values ----

std::optional<std::string> AppDelegate::logDic(const platform::Json& dic) {
    if (!dic.is_object() || dic.empty()) return std::nullopt;
    return dic.dump(2, ' ', false, platform::Json::error_handler_t::replace);
}

std::shared_ptr<AuthorityConnect> AppDelegate::connectInfo() const {
    // The connect key and the access token are kept only in RunSession, and the delegate holds no
    // copy, so reading through either gives the same value.
    return RunSession::shared().connectInfo();
}

void AppDelegate::setConnectInfo(std::shared_ptr<AuthorityConnect> connectInfo) {
    RunSession::shared().setConnectInfo(std::move(connectInfo));
}

std::optional<std::string> AppDelegate::accessToken() const {
    return RunSession::shared().accessToken();
}

void AppDelegate::setAccessToken(std::optional<std::string> accessToken) {
    RunSession::shared().setAccessToken(std::move(accessToken));
}

void AppDelegate::setOperateController(std::shared_ptr<KZQOperateViewController> controller) {
    m_operateController = std::move(controller);
}

} // namespace vuvar
