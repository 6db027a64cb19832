/*
 * Routes what WeChat hands back to the app. A payment response goes only to the default
 * notification centre; every other response and each request goes to the delegate's operation for
 * its kind. It is dropped when no delegate is alive or the kind has no operation.
 */
#include "share/WXApiManager.h"

#include "platform/foundation/NotificationCenter.h"

namespace vuvar {

using platform::WeChatRequest;
using platform::WeChatResponse;

WXApiManager& WXApiManager::sharedManager() {
    static WXApiManager manager;
    return manager;
}

WXApiManager::~WXApiManager() {
    // Only the weak handle is released; a delegate still owned elsewhere lives on.
    m_delegate.reset();
}

void WXApiManager::onResp(const WeChatResponse& response) {
    // A payment result is announced whether or not anyone listens; it never goes to the delegate.
    if (response.kind == WeChatResponse::Kind::pay) {
        platform::NotificationCenter::defaultCenter().post(kPayReturnNotification, response);
        return;
    }
    // Locking the weak pointer keeps the delegate alive for the whole call, even if its last other
    // owner lets it go meanwhile.
    auto receiver = delegate();
    if (!receiver) return;
    switch (response.kind) {
    case WeChatResponse::Kind::sendMessage:
        receiver->managerDidRecvMessageResponse(response);
        break;
    case WeChatResponse::Kind::auth:
        receiver->managerDidRecvAuthResponse(response);
        break;
    case WeChatResponse::Kind::addCard:
        receiver->managerDidRecvAddCardResponse(response);
        break;
    default:
        break;
    }
}

void WXApiManager::onReq(const WeChatRequest& request) {
    auto receiver = delegate();
    if (!receiver) return;
    switch (request.kind) {
    case WeChatRequest::Kind::getMessage:
        receiver->managerDidRecvGetMessageReq(request);
        break;
    case WeChatRequest::Kind::showMessage:
        receiver->managerDidRecvShowMessageReq(request);
        break;
    case WeChatRequest::Kind::launchFromWX:
        receiver->managerDidRecvLaunchFromWXReq(request);
        break;
    // Kinds with no delegate operation are ignored.
    default:
        break;
    }
}

} // namespace vuvar
