/*
 * Each getter reads one string from the shared settings store by its dotted path on every call,
 * with nothing cached. Only companyWebSite reshapes its value before returning it.
 */
#include "share/ShareSettings.h"

#include "platform/foundation/Settings.h"

namespace vuvar {

namespace {

std::string setting(const char* path) {
    return platform::Settings::shared().string(path);
}

} // namespace

std::string ShareSettings::appKey() {
    return setting("analytics.appKey");
}

std::string ShareSettings::qqAppId() {
    return setting("share.qqAppId");
}

std::string ShareSettings::qqAppKey() {
    return setting("share.qqAppKey");
}

std::string ShareSettings::wechatAppId() {
    return setting("share.wechatAppId");
}

std::string ShareSettings::wechatAppSecret() {
    return setting("share.wechatAppSecret");
}

std::string ShareSettings::companyWebSite() {
    const std::string url = setting("share.shareUrl");
    auto at = url.find("://");
    std::string host = at == std::string::npos ? url : url.substr(at + 3);
    if (auto slash = host.find('/'); slash != std::string::npos) host.erase(slash);
    return host;
}

std::string ShareSettings::weiboRedirectUrl() {
    return setting("share.weiboRedirectUrl");
}

std::string ShareSettings::downloadUrl() {
    return setting("share.downloadUrl");
}

} // namespace vuvar
