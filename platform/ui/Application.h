#pragma once
// The running app as the phone sees it: its state (active, inactive, background) with the
// life-cycle notifications, the icon badge, the status bar, notification registration and the
// URL opener. Nothing here reaches outside the process: the URL opener and the notification
// registration record what they were asked, and tests (or the host) deliver what the phone
// would answer.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform {

class Window;

enum class ApplicationState { active, inactive, background };
enum class StatusBarStyle { defaultStyle, lightContent };

class Application {
  public:
    static constexpr const char* didBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
    static constexpr const char* willResignActiveNotification = "UIApplicationWillResignActiveNotification";
    static constexpr const char* didEnterBackgroundNotification =
        "UIApplicationDidEnterBackgroundNotification";
    static constexpr const char* willEnterForegroundNotification =
        "UIApplicationWillEnterForegroundNotification";
    // The launch options' entry holding the user info of a notification that launched the app.
    static constexpr const char* launchOptionsRemoteNotificationKey =
        "UIApplicationLaunchOptionsRemoteNotificationKey";

    static Application& shared();
    // Back to a freshly launched, active app with nothing recorded (test fixtures).
    void reset();

    ApplicationState applicationState() const { return m_state; }
    // Moves through the states one step at a time as the phone does, posting the notification
    // of each step: active -> background passes through inactive, and so on.
    void setApplicationState(ApplicationState state);

    std::shared_ptr<Window> keyWindow() const;

    int applicationIconBadgeNumber() const { return m_badge; }
    void setApplicationIconBadgeNumber(int number) { m_badge = number; }

    StatusBarStyle statusBarStyle() const { return m_statusBarStyle; }
    void setStatusBarStyle(StatusBarStyle style, bool animated = false);
    // Hiding the status bar gives its 20 points back to the application frame.
    bool statusBarHidden() const;
    void setStatusBarHidden(bool hidden, bool animated = false);

    void cancelAllLocalNotifications() { ++m_localNotificationCancels; }
    int localNotificationCancels() const { return m_localNotificationCancels; }

    // Registration for pushes: recorded; a test or the host answers with a device token.
    void registerForRemoteNotifications() { ++m_remoteRegistrations; }
    int remoteNotificationRegistrations() const { return m_remoteRegistrations; }
    // The types are the platform's bit set (badge 1, sound 2, alert 4).
    void registerUserNotificationSettings(int types) { m_registeredTypes.push_back(types); }
    const std::vector<int>& registeredNotificationTypes() const { return m_registeredTypes; }
    // The app's delegate listens here for the token (or the failure) of a registration.
    void setDeviceTokenHandler(std::function<void(const std::string& token)> handler);
    void setRegistrationFailureHandler(std::function<void(const std::string& error)> handler);
    void deliverDeviceToken(const std::string& token);
    void deliverRegistrationFailure(const std::string& error);

    // The system's call prompt and its buttons, and the notice for a link nothing opens.
    static constexpr const char* kCallTitle = "呼叫";
    static constexpr const char* kCallCancelTitle = "取消";
    static constexpr const char* kCannotOpenTitle = "无法打开链接";
    static constexpr const char* kCannotOpenButton = "好";
    // Where a call the user chose to make is recorded, in the app data directory (the dialer
    // stands in): one JSON object a line with the number and the link.
    static constexpr const char* kCallsLog = "calls.log";

    // A URL can be opened when its scheme is in the openable set (http, https, tel, sms and
    // mailto unless a test sets others).
    bool canOpenURL(const std::string& url) const;
    // Records every URL asked for; those it could open are also kept in openedURLs(). What the
    // user sees is what a phone shows: a call link ("tel", "telprompt") brings up the call prompt
    // with the number over "取消" and "呼叫" (a call is recorded in calls.log); a web link goes to
    // the front end's browser, if it set one; a link no app takes, or a web link that browser
    // could not take, gets a short notice (kCannotOpenTitle) instead of silence.
    bool openURL(const std::string& url);
    const std::vector<std::string>& openedURLs() const { return m_openedURLs; }
    const std::vector<std::string>& requestedURLs() const { return m_requestedURLs; }
    void setOpenableSchemes(std::set<std::string> schemes) { m_openableSchemes = std::move(schemes); }
    // Who opens web links (http and https) outside the app; it answers whether it could. Only the
    // window host sets one (the desktop's browser); tests and headless runs never launch anything.
    using WebLinkOpener = std::function<bool(const std::string& url)>;
    void setWebLinkOpener(WebLinkOpener opener) { m_webLinkOpener = std::move(opener); }

    // Sends an action up the responder chain; the one the app uses is "resignFirstResponder"
    // with no target, which ends editing in the key window. Returns whether anyone took it.
    bool sendAction(const std::string& action, const void* target = nullptr);
    void endEditing();

  private:
    Application();
    void step(ApplicationState to);
    // The call prompt for the number of a call link.
    void showCallPrompt(const std::string& url, const std::string& number);
    void showCannotOpen(const std::string& url);

    ApplicationState m_state = ApplicationState::active;
    int m_badge = 0;
    StatusBarStyle m_statusBarStyle = StatusBarStyle::defaultStyle;
    int m_localNotificationCancels = 0;
    int m_remoteRegistrations = 0;
    std::vector<int> m_registeredTypes;
    std::function<void(const std::string&)> m_tokenHandler;
    std::function<void(const std::string&)> m_failureHandler;
    std::set<std::string> m_openableSchemes;
    std::vector<std::string> m_openedURLs;
    std::vector<std::string> m_requestedURLs;
    WebLinkOpener m_webLinkOpener;
};

} // namespace platform
