#pragma once
// The parts of an absolute URL, read by libcurl's URL parser (loaded by the first address read:
// CurlLibrary.h).
//
// A decision about where an address leads (whose host it is, whether a token may go with it) is
// only sound when it agrees with what the browser engine will load. Browsers read a few inputs
// differently from libcurl: they take "\" for "/" and drop tabs and line breaks anywhere, so
// "http://evil\@company/" is the host "evil" to a browser but "company" to libcurl. Such addresses
// are refused here rather than read one way and loaded another.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct UrlParts {
    std::string scheme; // lower case, as the parser gives it
    std::string user;   // empty without userinfo
    std::string host;   // as written (case kept), IPv6 in brackets
    // The port written in the address; none when it names none.
    std::optional<std::string> port;
    std::string path;
    std::optional<std::string> query;    // without "?", still percent-escaped
    std::optional<std::string> fragment; // without "#"
};

// The parts of an absolute URL with a scheme and a host; none for anything else (a relative
// address, "about:blank", "tel:...", text the parser refuses, or an address with "\", a control
// character or a space).
std::optional<UrlParts> parseUrl(std::string_view url);

// The scheme's own port ("80" for http, "443" for https); empty for other schemes.
std::string defaultPort(std::string_view scheme);

} // namespace platform
