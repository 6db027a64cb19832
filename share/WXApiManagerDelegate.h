#pragma once
// What the WeChat adapter hands on, sorted by kind. Every operation is optional: the defaults
// ignore what they are given.
#include "platform/services/WeChatReceiver.h"

namespace vuvar {

class WXApiManagerDelegate {
  public:
    virtual ~WXApiManagerDelegate() = default;

    virtual void managerDidRecvMessageResponse(const platform::WeChatResponse& /*response*/) {}
    virtual void managerDidRecvAuthResponse(const platform::WeChatResponse& /*response*/) {}
    virtual void managerDidRecvAddCardResponse(const platform::WeChatResponse& /*response*/) {}
    virtual void managerDidRecvGetMessageReq(const platform::WeChatRequest& /*request*/) {}
    virtual void managerDidRecvShowMessageReq(const platform::WeChatRequest& /*request*/) {}
    virtual void managerDidRecvLaunchFromWXReq(const platform::WeChatRequest& /*request*/) {}
};

} // namespace vuvar
