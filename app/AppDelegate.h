#pragma once
// The application delegate: the one object the front end creates at start and tells about the
// app's life cycle and about URLs handed back by other apps. On launch it sets up the outside
// services (push, social share, usage analytics) and the keyboard-avoidance manager, creates the
// app's only window, chooses the first screen (the new-feature guide once per build, the splash
// otherwise), installs the picture cache's key filter and cancels pending local notifications.
// For the rest of the run it is where the connect key and the access token are read and written
// (kept in RunSession), and it holds the update notice while that runs.
//
// Remote notifications: each one delivered becomes a RemotePushModel. In the foreground it raises
// the alert "消息" (one at a time) and is parked in the session store; "查看" presents its landing a
// second later, "忽略" leaves it for the home page. A tapped notification (while the app was
// inactive, or through the notification centre) replaces whatever is parked and is presented: the
// latest explicit tap wins. A presentation is scheduled for one model and goes ahead only if that
// same model is still parked when it runs, over the screen then on top, and only when that screen
// presents nothing yet; so one notification never lands twice, and nothing lands without one.
#include "core/AuthorityConnect.h"
#include "core/RemotePushModel.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Lifetime.h"
#include "platform/services/PushRegisterDelegate.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Window.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vuvar {

class KZQOperateViewController;

class AppDelegate : public platform::Responder,
                    public platform::PushRegisterDelegate,
                    public platform::AlertViewDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
  public:
    // The user-default key holding the build number the new-feature guide was last shown for.
    static constexpr const char* kGuideBuildKey = "CFBundleVersion";
    // The push registration's types: badge, sound and alert.
    static constexpr int kNotificationTypes = 7;
    static constexpr int kAnalyticsReportPolicy = 1;
    // The in-app alert of a notification that arrives in the foreground.
    static constexpr const char* kPushAlertTitle = "消息";
    static constexpr const char* kPushAlertDefaultMessage = "您收到一条新的消息！";
    static constexpr const char* kPushAlertIgnore = "忽略";
    static constexpr const char* kPushAlertOpen = "查看";
    // How long after "查看" or a tap while inactive, and after a notification-centre tap, the
    // landing is presented.
    static constexpr platform::Duration kPushPresentDelay{1.0};
    static constexpr platform::Duration kPushTapPresentDelay{0.5};

    // Makes the delegate; the newest one made is the one shared() returns. The front end keeps it
    // for the whole run.
    static std::shared_ptr<AppDelegate> create();
    static std::shared_ptr<AppDelegate> shared();
    AppDelegate(platform::CreateKey);
    ~AppDelegate() override;

    // A dictionary as readable text for a debug log: indented, its Chinese (and every other
    // character) written as itself rather than escaped, a broken UTF-8 sequence replaced. None
    // for an empty dictionary or a value that is no dictionary.
    static std::optional<std::string> logDic(const platform::Json& dic);

    // ---- launch and life cycle ----
    // Runs the launch sequence; always true.
    bool application_didFinishLaunchingWithOptions(platform::Application& app,
                                                   const platform::Json& launchOptions);
    void applicationWillResignActive(platform::Application& app);
    void applicationDidEnterBackground(platform::Application& app);
    // Cancels every scheduled local notification.
    void applicationWillEnterForeground(platform::Application& app);
    // Tells the social-share client that the app became active.
    void applicationDidBecomeActive(platform::Application& app);
    void applicationWillTerminate(platform::Application& app);

    // ---- URLs handed back by other apps; true when one of the clients took the URL ----
    // WeChat's library first (with the WeChat adapter as receiver), then the share client.
    bool application_handleOpenURL(platform::Application& app, const std::string& url);
    // The share client without a WeChat receiver, then WeChat's library, then the share client's
    // plain handling.
    bool application_openURL_sourceApplication_annotation(platform::Application& app, const std::string& url,
                                                          const std::string& sourceApplication,
                                                          const platform::Json& annotation);
    // Home-screen quick actions ("authorization", "commonalenquire" or any other) change nothing
    // and report nothing.
    void
    application_performActionForShortcutItem_completionHandler(platform::Application& app,
                                                               const std::string& shortcutType,
                                                               std::function<void(bool)> completionHandler);

    // ---- the steps of the launch ----
    void setupPushWithOptions(const platform::Json& launchOptions);
    void setupShare();
    void setupAnalytics();
    // The keyboard-avoidance manager's global switches, all off: screens switch them on.
    void setupKeyboardManager();
    // The guide when the stored build number differs from the bundle's (storing it at once),
    // otherwise the splash.
    void chooseRootController();
    void imageCacheFilterMethod();
    // The picture-cache key of an address: the address without its query items that begin "e="
    // or "token=" (scheme, host with port, path and the other items in order); the full text when
    // the address lacks a scheme, host or path or has no query.
    static std::string imageCacheKeyForURL(const std::string& url);

    // Starts the update notice at most once at a time; its only caller is the splash.
    static void startOperate();

    // ---- run-wide values ----
    std::shared_ptr<platform::Window> window() const { return m_window; }
    void setWindow(std::shared_ptr<platform::Window> window) { m_window = std::move(window); }
    std::shared_ptr<AuthorityConnect> connectInfo() const;
    void setConnectInfo(std::shared_ptr<AuthorityConnect> connectInfo);
    std::optional<std::string> accessToken() const;
    void setAccessToken(std::optional<std::string> accessToken);
    // The update notice while it runs; the notice clears it when it ends.
    std::shared_ptr<KZQOperateViewController> operateController() const { return m_operateController; }
    void setOperateController(std::shared_ptr<KZQOperateViewController> controller);

    // ---- remote notifications ----
    // The device token goes to the push client.
    void application_didRegisterForRemoteNotificationsWithDeviceToken(platform::Application& app,
                                                                      const std::string& deviceToken);
    // A failed registration and the granted settings are ignored.
    void application_didFailToRegisterForRemoteNotificationsWithError(platform::Application& app,
                                                                      const std::string& error);
    void application_didRegisterUserNotificationSettings(platform::Application& app, int types);
    // A notification delivered without a fetch completion only goes to the push client.
    void application_didReceiveRemoteNotification(platform::Application& app, const platform::Json& userInfo);
    // The action buttons of a local or remote notification: completion at once, nothing else.
    void application_handleActionWithIdentifier_forLocalNotification_completionHandler(
        platform::Application& app, const std::string& identifier, const platform::Json& notification,
        std::function<void()> completionHandler);
    void application_handleActionWithIdentifier_forRemoteNotification_completionHandler(
        platform::Application& app, const std::string& identifier, const platform::Json& userInfo,
        std::function<void()> completionHandler);
    // A notification delivered in the state the app was in (the push client hands it over); the
    // completion is reported in every case.
    void application_didReceiveRemoteNotification_fetchCompletionHandler(platform::Application& app,
                                                                         const platform::Json& userInfo,
                                                                         platform::ApplicationState state,
                                                                         std::function<void()> completion);
    // The in-app alert's buttons: "忽略" (index 0) leaves the model parked, "查看" presents it.
    void alertView_clickedButtonAtIndex(platform::AlertView& alertView, int buttonIndex) override;
    // The top-most presented screen: from the key window's root along what each screen presents.
    std::shared_ptr<platform::ViewController> getPresentedViewController() const;
    // The screen that was on top when the last presentation was prepared (held weakly).
    std::shared_ptr<platform::ViewController> pushPresentingController() const {
        return m_pushPresentingController.lock();
    }
    // True while the in-app alert is on screen.
    bool isShowingPushMsg() const { return m_isShowingPushMsg; }

    // ---- the push client's notification-centre callbacks ----
    // Reports badge, sound and alert, so the system shows its banner while the app is in front.
    void willPresentNotification(const platform::Json& userInfo, bool remote,
                                 std::function<void(int)> completion) override;
    // A tapped notification: parked, and presented half a second later unless the splash is on
    // top (then the home page presents it after sign-in).
    void didReceiveNotificationResponse(const platform::Json& userInfo, bool remote,
                                        std::function<void()> completion) override;

  private:
    void showPushAlert(const platform::Json& userInfo, const RemotePushModel& model);
    // Parks a tapped notification's model in place of any other; the screen on top is the one
    // to present over.
    std::shared_ptr<const RemotePushModel> parkTapped(const RemotePushModel& model,
                                                      const std::shared_ptr<platform::ViewController>& top);
    void schedulePushPresentation(std::shared_ptr<const RemotePushModel> model, platform::Duration delay);
    // The scheduled presentation: only while the same model is still parked.
    void presentParkedPush(const std::shared_ptr<const RemotePushModel>& model);

    std::shared_ptr<platform::Window> m_window;
    std::shared_ptr<KZQOperateViewController> m_operateController;
    std::weak_ptr<platform::ViewController> m_pushPresentingController;
    bool m_isShowingPushMsg = false;
};

} // namespace vuvar
