#pragma once
// The social-share service's client. Nothing leaves the machine: every call is recorded, and each
// share ends with the answer a test scripted (success unless told otherwise), delivered later on
// the main loop as the service's own screens would. What each share carried and how it ended is
// also appended, one JSON line per share, to shares.log in the app data directory.
#include "platform/foundation/Json.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Image;
class WeChatReceiver;

// How a share ended: the status (200 for success), the data keyed by the channel it went to,
// and the service's message (empty when it has none).
struct ShareResponse {
    int status = 200;
    Json data = Json::object();
    std::string message;
    // The channel of a successful share: the first key of the data.
    std::string channel() const { return data.empty() ? std::string() : data.begin().key(); }
};

class ShareClient {
  public:
    static constexpr int statusSuccess = 200;
    static constexpr int statusCancel = 499;
    static constexpr int statusFailure = 500;

    enum class Outcome { success, cancel, failure };
    using Completion = std::function<void(const ShareResponse&)>;

    // What the service keeps for one channel ("qq", "wxsession", "wxtimeline" ...).
    struct ChannelData {
        std::string title;
        std::string url;
        std::optional<int> messageType;
    };

    static ShareClient& shared();
    // Back to a client that was never set up, with nothing recorded or scripted (test fixtures).
    void reset();

    // Set-up.
    void setAppKey(const std::string& appKey);
    void setToastHidden(bool hidden, int positionCode);
    void setQQ(const std::string& appId, const std::string& appKey, const std::string& url);
    void setWeChat(const std::string& appId, const std::string& appSecret, const std::string& url);
    void openSinaSSO(const std::string& redirectUrl);
    const std::string& appKey() const { return m_appKey; }

    // The per-channel share data.
    void setChannelData(const std::string& channel, const std::string& title, const std::string& url);
    void setMessageType(const std::string& channel, int messageType);
    ChannelData channelData(const std::string& channel) const;

    void applicationDidBecomeActive();
    // Whether the URL that opened the app is the service's (a return from a channel's app). With
    // a WeChat receiver, WeChat's hand-backs among them go to it.
    bool handleOpenURL(const std::string& url);
    bool handleOpenURL(const std::string& url, WeChatReceiver* weChatReceiver);

    // Sharing. The picture may be null; `resourceUrl` names a picture the service fetches itself.
    void postSNS(const std::string& channel, const std::string& content, std::shared_ptr<Image> image,
                 const std::string& resourceUrl, Completion completion);
    // The service's Weibo editor with the text and picture; `onFinish` when the user leaves it.
    void presentWeiboEditor(const std::string& text, std::shared_ptr<Image> image, Completion onFinish);
    // The service's own channel sheet; `onFinish` when the share through it ended.
    void presentShareSheet(const std::string& appKey, const std::string& text, std::shared_ptr<Image> image,
                           const std::vector<std::string>& channels, Completion onFinish);

    // Scripting: the URLs the service takes, and how the next share ends (one per share, in order;
    // `channel` picks the sheet's channel, `message` the service's message). A share ends with
    // status 200 on success, statusCancel or statusFailure otherwise, or with any status given.
    void takeURL(const std::string& url) { m_takenURLs.push_back(url); }
    void scriptNextShare(Outcome outcome, std::string message = {}, std::string channel = {});
    void scriptNextStatus(int status, std::string message = {});

    // Every call in order, as {"call": name, ...arguments}.
    const std::vector<Json>& calls() const { return m_calls; }

  private:
    struct Script {
        int status = statusSuccess;
        std::string message;
        std::string channel;
    };
    ShareClient() = default;
    void record(const std::string& name, Json arguments = Json::object());
    // Ends the share recorded last: logs it with its answer and delivers the answer later.
    void answer(const std::string& channel, Completion completion);
    bool takes(const std::string& url) const;

    std::string m_appKey;
    std::map<std::string, ChannelData> m_channels;
    std::vector<std::string> m_takenURLs;
    std::vector<Script> m_scripts;
    std::vector<Json> m_calls;
    std::shared_ptr<int> m_epoch = std::make_shared<int>(0);
};

} // namespace platform
