#pragma once
// The sharing build constants, read from the settings ("share.*"; the application key is the
// analytics service's, as the share service is keyed like it). Placeholders ship in
// resources/settings.json; a build's real values go in the data directory's settings.json.
#include <string>

namespace vuvar {

struct ShareSettings {
    // The application key with the share service.
    static std::string appKey();
    static std::string qqAppId();
    static std::string qqAppKey();
    static std::string wechatAppId();
    static std::string wechatAppSecret();
    // The company's web-site address as the share service takes it: the host name of
    // "share.shareUrl", without scheme or path. The default link of a share.
    static std::string companyWebSite();
    static std::string weiboRedirectUrl();
    // The short link to the app's download page, sent in invitations.
    static std::string downloadUrl();
};

} // namespace vuvar
