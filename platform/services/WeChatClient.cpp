/*
 * Fakes WeChat's client library as one process-wide instance. registerApp and handleOpenURL each
 * append a JSON record to the call list, while scriptURL fills a map from a URL to the request or
 * response it should carry. handleOpenURL looks the URL up in that map. On a hit it logs the
 * hand-back to shares.log, then passes it to the receiver's onReq or onResp, depending on which
 * alternative the variant holds. Tests script URLs before opening them and call reset between
 * fixtures.
 */
#include "platform/services/WeChatClient.h"

#include "platform/foundation/ServiceLog.h"

namespace platform {

namespace {

// Turns a kind into the name written to shares.log; other, and any value outside the listed cases,
// falls through to "other".
const char* kindName(WeChatRequest::Kind kind) {
    switch (kind) {
    case WeChatRequest::Kind::getMessage:
        return "getMessage";
    case WeChatRequest::Kind::showMessage:
        return "showMessage";
    case WeChatRequest::Kind::launchFromWX:
        return "launchFromWX";
    case WeChatRequest::Kind::other:
        break;
    }
    return "other";
}

const char* kindName(WeChatResponse::Kind kind) {
    switch (kind) {
    case WeChatResponse::Kind::sendMessage:
        return "sendMessage";
    case WeChatResponse::Kind::auth:
        return "auth";
    case WeChatResponse::Kind::addCard:
        return "addCard";
    case WeChatResponse::Kind::pay:
        return "pay";
    case WeChatResponse::Kind::other:
        break;
    }
    return "other";
}

// One line of shares.log for a hand-back WeChat took: what it carried, not who heard it.
Json describe(const std::string& url, const std::variant<WeChatRequest, WeChatResponse>& handBack) {
    Json entry{{"service", "wechat"}, {"url", url}};
    // get_if picks the request case; in the else branch std::get reads the response, since a
    // hand-back that is not a request holds a response.
    if (auto* request = std::get_if<WeChatRequest>(&handBack)) {
        entry["request"] = kindName(request->kind);
    } else {
        const auto& response = std::get<WeChatResponse>(handBack);
        entry["response"] = kindName(response.kind);
        entry["errCode"] = response.errCode;
        // errCode is always written, so a success (0) still shows in the line; errStr appears only
        // when non-empty.
        if (!response.errStr.empty()) entry["errStr"] = response.errStr;
    }
    return entry;
}

} // namespace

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
    // The id is stored and recorded even when empty; only the return value tells an empty id
    // apart.
    return !appId.empty();
}

bool WeChatClient::handleOpenURL(const std::string& url, WeChatReceiver* receiver) {
    // Recorded before the lookup, so unknown URLs still appear in calls(); the receiver is logged
    // only as present or absent.
    m_calls.push_back({{"call", "handleOpenURL"}, {"url", url}, {"receiver", receiver != nullptr}});
    auto it = m_urls.find(url);
    if (it == m_urls.end()) return false;
    // A copy: the receiver may script or reset while it runs.
    auto handBack = it->second;
    appendServiceLog("shares.log", describe(url, handBack));
    if (receiver) {
        if (auto* request = std::get_if<WeChatRequest>(&handBack))
            receiver->onReq(*request);
        else
            receiver->onResp(std::get<WeChatResponse>(handBack));
    }
    return true;
}

void WeChatClient::scriptURL(const std::string& url, WeChatRequest request) {
    // Scripting the same URL again replaces what it carried, whichever of the two kinds it held
    // before.
    m_urls[url] = std::move(request);
}

void WeChatClient::scriptURL(const std::string& url, WeChatResponse response) {
    m_urls[url] = std::move(response);
}

} // namespace platform
