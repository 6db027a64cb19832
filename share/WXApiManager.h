#pragma once
// The one receiver of what WeChat hands back to the app through a URL. Responses and requests go
// on to the delegate by kind; a payment result is announced as the notification
// "onPayReturnFromWeChat" with the response as its object.
#include "platform/services/WeChatReceiver.h"
#include "share/WXApiManagerDelegate.h"

#include <memory>

namespace vuvar {

class WXApiManager : public platform::WeChatReceiver {
  public:
    static constexpr const char* kPayReturnNotification = "onPayReturnFromWeChat";

    // Made once, on first use (safe from any thread), and kept for the run.
    static WXApiManager& sharedManager();
    ~WXApiManager() override;
    WXApiManager(const WXApiManager&) = delete;
    WXApiManager& operator=(const WXApiManager&) = delete;

    // Held weakly: a delegate that goes away simply stops hearing.
    std::shared_ptr<WXApiManagerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<WXApiManagerDelegate> delegate) { m_delegate = std::move(delegate); }

    void onResp(const platform::WeChatResponse& response) override;
    void onReq(const platform::WeChatRequest& request) override;

  private:
    WXApiManager() = default;

    std::weak_ptr<WXApiManagerDelegate> m_delegate;
};

} // namespace vuvar
