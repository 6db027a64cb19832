#include "platform/services/WeChatClient.h"

namespace platform {

WeChatClient& WeChatClient::shared() {
    static WeChatClient instance;
    return instance;
}

void WeChatClient::reset() {
    m_appId.clear();
    m_urls.clear();
    m_calls.clear();
}

bool WeChatClient::registerApp(const std::string& appId) {
    m_appId = appId;
    m_calls.push_back({{"call", "registerApp"}, {"appId", appId}});
    return !appId.empty();
}

bool WeChatClient::handleOpenURL(const std::string& url, WeChatReceiver* receiver) {
    m_calls.push_back({{"call", "handleOpenURL"}, {"url", url}, {"receiver", receiver != nullptr}});
    auto it = m_urls.find(url);
    if (it == m_urls.end()) return false;
    // A copy: the receiver may script or reset while it runs.
    auto handBack = it->second;
    if (receiver) {
        if (auto* request = std::get_if<WeChatRequest>(&handBack))
            receiver->onReq(*request);
        else
            receiver->onResp(std::get<WeChatResponse>(handBack));
    }
    return true;
}

void WeChatClient::scriptURL(const std::string& url, WeChatRequest request) {
    m_urls[url] = std::move(request);
}

void WeChatClient::scriptURL(const std::string& url, WeChatResponse response) {
    m_urls[url] = std::move(response);
}

} // namespace platform
