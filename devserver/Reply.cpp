/*
 * Maps each error code to its stock Chinese message and renders a reply as the JSON envelope text
 * that every service call answers with.
 */
#include "devserver/Reply.h"

namespace devserver {

Reply Reply::error(int c) {
    switch (c) {
    case code::notSignedInHook:
    case code::notSignedIn:
        return error(c, "未登录");
    case code::sessionKeyInvalid:
        return error(c, "会话已失效");
    case code::badSignature:
        return error(c, "签名错误");
    case code::badParams:
        return error(c, "参数错误");
    case code::unknownMethod:
        return error(c, "未知的服务方法");
    case code::wrongPassword:
        return error(c, "账号或密码错误");
    // Any code not listed, ok included, gets the generic server-error message.
    default:
        return error(c, "服务器错误");
    }
}

std::string Reply::body() const {
    return platform::writeJson(platform::Json{{"code", code}, {"msg_cn", msg_cn}, {"data", data}});
}

} // namespace devserver
