/*
 * Decides whether an address is the company's by parsing it and comparing its lower-cased host,
 * plus any port the scheme does not imply, with each configured host parsed the same way. Only
 * such an address gets the access token, added as a query item in front of any fragment.
 */
#include "core/CompanyAddress.h"

#include "core/KZQAPIUrl.h"
#include "core/RunSession.h"
#include "platform/foundation/Strings.h"
#include "platform/net/Url.h"
#include "platform/net/UrlCodec.h"

#include <algorithm>
#include <cctype>

namespace vuvar {

namespace {

const char* const kTokenItem = "accessToken";

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// "host" or "host:port" of a parsed address, lower case, without the scheme's own port.
std::string authorityOf(const platform::UrlParts& parts) {
    std::string authority = lowered(parts.host);
    if (parts.port && *parts.port != platform::defaultPort(parts.scheme)) authority += ":" + *parts.port;
    return authority;
}

// A configured host read the way the app reaches it (plain http).
std::optional<std::string> authorityOfHost(const std::string& host) {
    if (host.empty()) return std::nullopt;
    auto parts = platform::parseUrl("http://" + host);
    // A configured host that carries userinfo, a path, a query or a fragment gives nothing, so it
    // matches no address.
    if (!parts || !parts->user.empty() || parts->path != "/" || parts->query || parts->fragment)
        return std::nullopt;
    return authorityOf(*parts);
}

bool carriesTokenItem(const std::optional<std::string>& query) {
    if (!query) return false;
    for (const auto& item : platform::split(*query, "&")) {
        // An item with no "=" is all name, because find gives npos and substr then takes the whole
        // item. The name is unescaped before the compare, so an escaped "accessToken" is found as
        // well.
        const auto name = item.substr(0, item.find('='));
        if (platform::percentUnescape(name, true) == kTokenItem) return true;
    }
    return false;
}

} // namespace

std::vector<std::string> companyHosts() {
    return {KZQAPIUrl::sharedInstance().rootDomain(), KZQAPIUrl::webHost()};
}

bool isCompanyAddress(std::string_view address, const std::vector<std::string>& hosts) {
    auto parts = platform::parseUrl(address);
    if (!parts || (parts->scheme != "http" && parts->scheme != "https")) return false;
    const std::string authority = authorityOf(*parts);
    return std::any_of(hosts.begin(), hosts.end(),
                       [&](const std::string& host) { return authorityOfHost(host) == authority; });
}

std::string addressWithAccessToken(const std::string& address, const std::optional<std::string>& token,
                                   const std::vector<std::string>& hosts) {
    if (!token || token->empty() || !isCompanyAddress(address, hosts)) return address;
    // The result of parseUrl is used unchecked because isCompanyAddress has just parsed this same
    // address successfully.
    if (carriesTokenItem(platform::parseUrl(address)->query)) return address;

    const auto hash = address.find('#');
    std::string page = address.substr(0, hash);
    const std::string fragment = hash == std::string::npos ? std::string() : address.substr(hash);
    if (page.find('?') == std::string::npos)
        page += '?';
    else if (page.back() != '?' && page.back() != '&')
        page += '&';
    return page + kTokenItem + "=" + platform::percentEscape(*token) + fragment;
}

std::string addressWithAccessToken(const std::string& address) {
    return addressWithAccessToken(address, RunSession::shared().accessToken(), companyHosts());
}

} // namespace vuvar
