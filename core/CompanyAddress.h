#pragma once
// Which web addresses are the company's own, and the one rule for sending the steward's access
// token with a web page: every screen that loads a page (the router's web pages, the notification
// landing, my page) loads what addressWithAccessToken gives.
//
// An address is the company's when its scheme is http or https and its host is the API host the
// app talks to or the company's web host, compared after parsing the address (case aside), port
// included (the scheme's own port counts as none). A host that merely ends with the company's
// name, userinfo in front of another host ("http://company@evil") and addresses a browser would
// read otherwise than the parser (a "\" in them) are not the company's.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vuvar {

// The API host and the web host of the chosen server ("host" or "host:port").
std::vector<std::string> companyHosts();

bool isCompanyAddress(std::string_view address, const std::vector<std::string>& hosts);
inline bool isCompanyAddress(std::string_view address) {
    return isCompanyAddress(address, companyHosts());
}

// The address with "accessToken=<token, percent-escaped>" added to its query, before any "#"
// fragment, when the address is the company's, a token is held and the query does not carry an
// "accessToken" item already. Any other address comes back as it is.
std::string addressWithAccessToken(const std::string& address, const std::optional<std::string>& token,
                                   const std::vector<std::string>& hosts);
// The same with the held access token and the chosen server's hosts.
std::string addressWithAccessToken(const std::string& address);

} // namespace vuvar
