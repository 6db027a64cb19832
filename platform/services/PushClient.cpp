/*
 * Keeps an in-memory push client that sends nothing: each public call appends a JSON record named
 * by its "call" key to m_calls, and the device token, tags, alias, badge and delegate live only in
 * fields. Answers the service would give later (registration identifier, tag results) and
 * completion counts run through closures posted to or handed out for the main run loop. reset()
 * replaces m_epoch, and every tag closure and completion holds only a weak_ptr to it, so work
 * handed out before a reset does nothing afterwards.
 */
#include "platform/services/PushClient.h"

#include "platform/foundation/Digest.h"
#include "platform/foundation/RunLoop.h"

namespace platform {

namespace {

// The service's answer when asked for an identifier before the device registered.
constexpr int kNotRegistered = 1011;

// std::set iterates in sorted order, so the recorded array is sorted and free of duplicates
// whatever order the caller built the set in.
Json tagList(const std::set<std::string>& tags) {
    Json list = Json::array();
    for (const auto& tag : tags)
        list.push_back(tag);
    return list;
}

} // namespace

// A function-local static built on first use; the constructor is private, so this is the only
// instance.
PushClient& PushClient::shared() {
    static PushClient instance;
    return instance;
}

// Assigning a fresh m_epoch destroys the old int, whose only owner was this field, so the
// weak_ptrs captured by pending tag callbacks and outstanding completions expire.
void PushClient::reset() {
    m_calls.clear();
    m_delegate.reset();
    m_receiver = nullptr;
    m_deviceToken.clear();
    m_tags.clear();
    m_alias.clear();
    m_nextTagsResult = 0;
    m_badge = 0;
    m_presentationOptions.clear();
    m_completions = 0;
    m_epoch = std::make_shared<int>(0);
}

// The name is written after the arguments, so it overwrites any argument that is itself called
// "call".
void PushClient::record(const std::string& name, Json arguments) {
    arguments["call"] = name;
    m_calls.push_back(std::move(arguments));
}

// Every record carries "call", so the empty default is only a guard.
std::vector<std::string> PushClient::callNames() const {
    std::vector<std::string> names;
    for (const auto& call : m_calls)
        names.push_back(call.value("call", ""));
    return names;
}

void PushClient::registerForRemoteNotification(int types) {
    // The older form drops a delegate registered earlier, after which presentNotification and
    // tapNotification return false.
    m_delegate.reset();
    record("registerForRemoteNotification", {{"types", types}});
}

void PushClient::registerForRemoteNotificationConfig(int types,
                                                     std::weak_ptr<PushRegisterDelegate> delegate) {
    m_delegate = std::move(delegate);
    record("registerForRemoteNotificationConfig", {{"types", types}});
}

void PushClient::startWithAppKey(const std::string& appKey, const std::string& channel, bool apsForProduction,
                                 const Json& launchOptions,
                                 const std::optional<std::string>& advertisingIdentifier) {
    record("startWithAppKey",
           {{"appKey", appKey},
            {"channel", channel},
            {"apsForProduction", apsForProduction},
            {"launchOptions", launchOptions},
            {"advertisingIdentifier", advertisingIdentifier ? Json(*advertisingIdentifier) : Json(nullptr)}});
}

void PushClient::registerDeviceToken(const std::string& token) {
    // Kept raw; registrationID derives its identifier from this value.
    m_deviceToken = token;
    // The token is binary; the record keeps it readable.
    record("registerDeviceToken", {{"token", hexEncode(token)}});
}

void PushClient::registrationID(std::function<void(int, const std::string&)> completion) {
    // Recorded even when the caller passes no completion.
    record("registrationID");
    if (!completion) return;
    // A stable identifier derived from the device token, as the service hands out one per device.
    int rescode = m_deviceToken.empty() ? kNotRegistered : 0;
    // The first 18 hex characters of the token's SHA-1, so the same token always yields the same
    // identifier.
    std::string id = m_deviceToken.empty() ? std::string() : sha1Hex(m_deviceToken).substr(0, 18);
    RunLoop::main().post([completion = std::move(completion), rescode, id] { completion(rescode, id); });
}

void PushClient::setTags(const std::set<std::string>& tags, const std::string& alias, TagsCallback callback) {
    record("setTags", {{"tags", tagList(tags)}, {"alias", alias}});
    // A scripted result is consumed by one call: after setNextTagsResult(5), the next setTags
    // reports 5 and keeps the old tags, and the one after reports 0.
    int rescode = m_nextTagsResult;
    m_nextTagsResult = 0;
    RunLoop::main().post(
        [this, epoch = std::weak_ptr<int>(m_epoch), tags, alias, rescode, callback = std::move(callback)] {
            if (epoch.expired()) return; // the client was reset meanwhile
            if (rescode == 0) {
                // The stored tags change only when the main loop runs this, so currentTags() read
                // right after setTags still shows the old set.
                m_tags = tags;
                m_alias = alias;
            }
            // The callback gets the requested tags and alias even when the result is not 0.
            if (callback) callback(rescode, tags, alias);
        });
}

void PushClient::handleRemoteNotification(const Json& userInfo) {
    record("handleRemoteNotification", {{"userInfo", userInfo}});
}

void PushClient::setBadge(int badge) {
    m_badge = badge;
    record("setBadge", {{"badge", badge}});
}

void PushClient::resetBadge() {
    m_badge = 0;
    record("resetBadge");
}

std::function<void()> PushClient::completionCounter() {
    // Counts once however often the app calls it, and not at all after a reset.
    auto called = std::make_shared<bool>(false);
    return [this, epoch = std::weak_ptr<int>(m_epoch), called] {
        if (*called || epoch.expired()) return;
        *called = true;
        ++m_completions;
    };
}

bool PushClient::deliverNotification(const Json& userInfo, ApplicationState state) {
    record("deliverNotification", {{"userInfo", userInfo}, {"state", static_cast<int>(state)}});
    // The call is recorded even when no receiver is installed.
    if (!m_receiver) return false;
    // A copy: the receiver may install another one while it runs.
    Receiver receiver = m_receiver;
    receiver(userInfo, state, completionCounter());
    return true;
}

bool PushClient::presentNotification(const Json& userInfo, bool remote) {
    record("presentNotification", {{"userInfo", userInfo}, {"remote", remote}});
    // The delegate is held weakly; once its owner releases it, nothing is delivered.
    auto delegate = m_delegate.lock();
    if (!delegate) return false;
    // Options are appended only on the first call, so a delegate completing twice adds one entry
    // and one completion.
    auto called = std::make_shared<bool>(false);
    delegate->willPresentNotification(userInfo, remote,
                                      [this, epoch = std::weak_ptr<int>(m_epoch), called](int options) {
                                          if (*called || epoch.expired()) return;
                                          *called = true;
                                          ++m_completions;
                                          m_presentationOptions.push_back(options);
                                      });
    return true;
}

bool PushClient::tapNotification(const Json& userInfo, bool remote) {
    record("tapNotification", {{"userInfo", userInfo}, {"remote", remote}});
    auto delegate = m_delegate.lock();
    if (!delegate) return false;
    // A tap reports no options, so it raises completionsReported() without touching
    // presentationOptions().
    delegate->didReceiveNotificationResponse(userInfo, remote, completionCounter());
    return true;
}

} // namespace platform
