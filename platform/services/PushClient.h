#pragma once
// The push service's client. Nothing leaves the machine: every call is recorded, and tests (or the
// headless driver) deliver the notifications the service would hand to the app.
#include "platform/foundation/Json.h"
#include "platform/services/PushRegisterDelegate.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace platform {

// Defined with the application object (active, inactive, background); the push client only
// passes it on, so it needs no more than the name.
enum class ApplicationState;

class PushClient {
  public:
    // Notification types and presentation options share the platform's bits.
    static constexpr int typeBadge = 1;
    static constexpr int typeSound = 2;
    static constexpr int typeAlert = 4;

    using TagsCallback =
        std::function<void(int rescode, const std::set<std::string>& tags, const std::string& alias)>;
    // The app's handler for a delivered notification; it must call `completion` once it is done.
    using Receiver =
        std::function<void(const Json& userInfo, ApplicationState state, std::function<void()> completion)>;

    static PushClient& shared();
    // Back to a client that was never asked anything (test fixtures).
    void reset();

    // Registration: the older form (types, no categories) or the registration entity with a
    // delegate that gets the notification centre's callbacks (held weakly).
    void registerForRemoteNotification(int types);
    void registerForRemoteNotificationConfig(int types, std::weak_ptr<PushRegisterDelegate> delegate);
    void startWithAppKey(const std::string& appKey, const std::string& channel, bool apsForProduction,
                         const Json& launchOptions,
                         const std::optional<std::string>& advertisingIdentifier = std::nullopt);
    void registerDeviceToken(const std::string& token);
    // The identifier the service knows this device by; answered later on the main loop (rescode 0,
    // the identifier once a device token was registered, else empty with rescode 1011).
    void registrationID(std::function<void(int rescode, const std::string& registrationID)> completion);

    // Replaces the device's tags and alias. The callback comes later on the main loop with the
    // result code (0 unless a test scripted another with setNextTagsResult); the tags and alias
    // stored by the service change only on 0.
    void setTags(const std::set<std::string>& tags, const std::string& alias, TagsCallback callback);
    void setNextTagsResult(int rescode) { m_nextTagsResult = rescode; }
    const std::set<std::string>& currentTags() const { return m_tags; }
    const std::string& currentAlias() const { return m_alias; }

    // The app hands every notification it receives to the service (for its statistics).
    void handleRemoteNotification(const Json& userInfo);
    void setBadge(int badge);
    void resetBadge();
    int badge() const { return m_badge; }

    // Delivery, as the platform does it: the receiver the app installed gets the user info with
    // the state the app is in. Returns false when no receiver is installed.
    void setReceiver(Receiver receiver) { m_receiver = std::move(receiver); }
    bool deliverNotification(const Json& userInfo, ApplicationState state);
    // Delivery through the notification centre (registration entity only): a notification shown
    // while the app is in front, and a notification the user tapped. Return false without a
    // living registration delegate.
    bool presentNotification(const Json& userInfo, bool remote = true);
    bool tapNotification(const Json& userInfo, bool remote = true);
    // The presentation options the delegate reported for each presented notification.
    const std::vector<int>& presentationOptions() const { return m_presentationOptions; }
    // How many delivered notifications (of any kind) reported completion.
    int completionsReported() const { return m_completions; }

    // Every call in order, as {"call": name, ...arguments}.
    const std::vector<Json>& calls() const { return m_calls; }
    // The names of the calls alone, in order.
    std::vector<std::string> callNames() const;

  private:
    PushClient() = default;
    void record(const std::string& name, Json arguments = Json::object());
    std::function<void()> completionCounter();

    std::vector<Json> m_calls;
    std::weak_ptr<PushRegisterDelegate> m_delegate;
    Receiver m_receiver;
    std::string m_deviceToken;
    std::set<std::string> m_tags;
    std::string m_alias;
    int m_nextTagsResult = 0;
    int m_badge = 0;
    std::vector<int> m_presentationOptions;
    int m_completions = 0;
    // Bumped by reset() so that a completion handed out before it counts for nothing.
    std::shared_ptr<int> m_epoch = std::make_shared<int>(0);
};

} // namespace platform
