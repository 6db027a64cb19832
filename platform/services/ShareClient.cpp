/*
 * Keeps an in-memory share client: set-up calls store the app key and per-channel data and record
 * themselves, and each share method records its call and then calls answer(). answer() takes the
 * next scripted outcome from the front of m_scripts (success when none is left), builds the
 * ShareResponse, writes a log line from the call just recorded, and posts the completion to the
 * main loop. Because answer() reads m_calls.back(), the record must always come first. reset()
 * replaces m_epoch so completions posted before it are dropped.
 */
#include "platform/services/ShareClient.h"

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/ServiceLog.h"
#include "platform/gfx/Image.h"

#include <algorithm>

namespace platform {

namespace {

// Only the picture's pixel size is recorded; a null picture becomes JSON null.
Json describe(const std::shared_ptr<Image>& image) {
    if (!image) return nullptr;
    return {{"width", image->pixelWidth()}, {"height", image->pixelHeight()}};
}

} // namespace

ShareClient& ShareClient::shared() {
    static ShareClient instance;
    return instance;
}

// The new m_epoch expires the weak_ptr held by every completion still waiting on the main loop.
void ShareClient::reset() {
    m_appKey.clear();
    m_channels.clear();
    m_takenURLs.clear();
    m_scripts.clear();
    m_calls.clear();
    m_epoch = std::make_shared<int>(0);
}

void ShareClient::record(const std::string& name, Json arguments) {
    arguments["call"] = name;
    m_calls.push_back(std::move(arguments));
}

void ShareClient::setAppKey(const std::string& appKey) {
    m_appKey = appKey;
    record("setAppKey", {{"appKey", appKey}});
}

void ShareClient::setToastHidden(bool hidden, int positionCode) {
    record("setToastHidden", {{"hidden", hidden}, {"positionCode", positionCode}});
}

void ShareClient::setQQ(const std::string& appId, const std::string& appKey, const std::string& url) {
    record("setQQ", {{"appId", appId}, {"appKey", appKey}, {"url", url}});
}

void ShareClient::setWeChat(const std::string& appId, const std::string& appSecret, const std::string& url) {
    record("setWeChat", {{"appId", appId}, {"appSecret", appSecret}, {"url", url}});
}

void ShareClient::openSinaSSO(const std::string& redirectUrl) {
    record("openSinaSSO", {{"redirectUrl", redirectUrl}});
}

void ShareClient::setChannelData(const std::string& channel, const std::string& title,
                                 const std::string& url) {
    // operator[] creates the entry on first use; this sets only title and url and setMessageType
    // only messageType, so the two calls may come in either order.
    auto& data = m_channels[channel];
    data.title = title;
    data.url = url;
    record("setChannelData", {{"channel", channel}, {"title", title}, {"url", url}});
}

void ShareClient::setMessageType(const std::string& channel, int messageType) {
    m_channels[channel].messageType = messageType;
    record("setMessageType", {{"channel", channel}, {"messageType", messageType}});
}

// find, not operator[], so asking about an unknown channel inserts nothing and returns empty
// strings with no message type.
ShareClient::ChannelData ShareClient::channelData(const std::string& channel) const {
    auto it = m_channels.find(channel);
    return it == m_channels.end() ? ChannelData{} : it->second;
}

void ShareClient::applicationDidBecomeActive() {
    record("applicationDidBecomeActive");
}

bool ShareClient::takes(const std::string& url) const {
    // Exact string match; taking the same URL twice changes nothing.
    return std::find(m_takenURLs.begin(), m_takenURLs.end(), url) != m_takenURLs.end();
}

bool ShareClient::handleOpenURL(const std::string& url) {
    record("handleOpenURL", {{"url", url}});
    return takes(url);
}

bool ShareClient::handleOpenURL(const std::string& url, WeChatReceiver* weChatReceiver) {
    // Only whether a receiver was passed is recorded; the receiver itself is never called.
    record("handleOpenURLWithWeChatReceiver", {{"url", url}, {"receiver", weChatReceiver != nullptr}});
    return takes(url);
}

void ShareClient::scriptNextShare(Outcome outcome, std::string message, std::string channel) {
    // Outcome::failure and any other value fall through to statusFailure.
    const int status = outcome == Outcome::success  ? statusSuccess
                       : outcome == Outcome::cancel ? statusCancel
                                                    : statusFailure;
    m_scripts.push_back({status, std::move(message), std::move(channel)});
}

void ShareClient::scriptNextStatus(int status, std::string message) {
    // The empty channel leaves the share's own channel in force.
    m_scripts.push_back({status, std::move(message), {}});
}

void ShareClient::answer(const std::string& channel, Completion completion) {
    // A default Script is success with no message and no channel, so an unscripted share succeeds
    // to its own channel.
    Script script;
    if (!m_scripts.empty()) {
        script = std::move(m_scripts.front());
        // First in, first out: scripts are used in the order they were added, one per share.
        m_scripts.erase(m_scripts.begin());
    }
    ShareResponse response;
    response.status = script.status;
    response.message = script.message;
    // With channels {"a","b"} and a success scripted for "b", data becomes {"b":{}} and
    // response.channel() returns "b".
    const std::string& to = script.channel.empty() ? channel : script.channel;
    // Data is added only on success with a channel, so a cancelled or failed share has an empty
    // channel().
    if (script.status == statusSuccess && !to.empty()) response.data[to] = Json::object();

    // What went out, with the per-channel data the service sends along and how it ended; the
    // application key stays out of the log.
    Json entry = m_calls.back();
    // Only the share-sheet record carries an app key.
    entry.erase("appKey");
    // The share-sheet record has no "channel", so the chosen channel is added on success only.
    if (!entry.contains("channel") && response.status == statusSuccess) entry["channel"] = to;
    if (auto it = m_channels.find(to); it != m_channels.end()) {
        entry["title"] = it->second.title;
        entry["url"] = it->second.url;
        if (it->second.messageType) entry["messageType"] = *it->second.messageType;
    }
    entry["status"] = response.status;
    if (!response.message.empty()) entry["message"] = response.message;
    // The line is written at once, before and regardless of any completion.
    appendServiceLog("shares.log", std::move(entry));

    if (!completion) return;
    RunLoop::main().post([epoch = std::weak_ptr<int>(m_epoch), completion = std::move(completion), response] {
        // The response was captured by value; a reset in between drops the completion.
        if (!epoch.expired()) completion(response);
    });
}

void ShareClient::postSNS(const std::string& channel, const std::string& content,
                          std::shared_ptr<Image> image, const std::string& resourceUrl,
                          Completion completion) {
    record("postSNS", {{"channel", channel},
                       {"content", content},
                       {"image", describe(image)},
                       {"resourceUrl", resourceUrl}});
    answer(channel, std::move(completion));
}

void ShareClient::presentWeiboEditor(const std::string& text, std::shared_ptr<Image> image,
                                     Completion onFinish) {
    record("presentWeiboEditor", {{"channel", "sina"}, {"text", text}, {"image", describe(image)}});
    answer("sina", std::move(onFinish));
}

void ShareClient::presentShareSheet(const std::string& appKey, const std::string& text,
                                    std::shared_ptr<Image> image, const std::vector<std::string>& channels,
                                    Completion onFinish) {
    record("presentShareSheet",
           {{"appKey", appKey}, {"text", text}, {"image", describe(image)}, {"channels", channels}});
    // With no channels the share has no channel, so even success carries no data unless a script
    // names one.
    answer(channels.empty() ? std::string() : channels.front(), std::move(onFinish));
}

} // namespace platform
