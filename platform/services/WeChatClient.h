#pragma once
// WeChat's client library. Nothing leaves the machine: calls are recorded, and tests script which
// URLs WeChat takes back and what each one carries. Every hand-back it takes (the return from a
// share among them) is appended as one JSON line to shares.log in the app data directory.
#include "platform/foundation/Json.h"
#include "platform/services/WeChatReceiver.h"

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace platform {

class WeChatClient {
  public:
    static WeChatClient& shared();
    // Back to a library that was never asked anything and takes no URL (test fixtures).
    void reset();

    bool registerApp(const std::string& appId);
    const std::string& appId() const { return m_appId; }

    // Takes a URL that opened the app when it is one of WeChat's: hands what it carries to the
    // receiver (when one is given) before returning true. Any other URL gives false and nothing.
    bool handleOpenURL(const std::string& url, WeChatReceiver* receiver);

    // Scripting: the URL is WeChat's, and carries this request or response.
    void scriptURL(const std::string& url, WeChatRequest request);
    void scriptURL(const std::string& url, WeChatResponse response);

    // Every call in order, as {"call": name, ...arguments}.
    const std::vector<Json>& calls() const { return m_calls; }

  private:
    WeChatClient() = default;

    std::string m_appId;
    std::map<std::string, std::variant<WeChatRequest, WeChatResponse>> m_urls;
    std::vector<Json> m_calls;
};

} // namespace platform
