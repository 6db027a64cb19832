#include "platform/net/Url.h"

#include "platform/net/CurlLibrary.h"

#include <memory>

namespace platform {

namespace {

struct UrlHandleDeleter {
    void operator()(CURLU* handle) const { curlLibrary()->curl_url_cleanup(handle); }
};
struct CurlStringDeleter {
    void operator()(char* text) const { curlLibrary()->curl_free(text); }
};

// The part, or none when the URL has none.
std::optional<std::string> part(const CurlLibrary& curl, CURLU* handle, CURLUPart which) {
    char* raw = nullptr;
    if (curl.curl_url_get(handle, which, &raw, 0) != CURLUE_OK || raw == nullptr) return std::nullopt;
    std::unique_ptr<char, CurlStringDeleter> owned(raw);
    return std::string(owned.get());
}

// What a browser would read differently from libcurl: "\" (a "/" to a browser), tabs and line
// breaks (dropped by a browser), other control characters and spaces.
bool readDifferentlyByBrowsers(std::string_view url) {
    for (char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (ch == '\\' || c <= 0x20 || c == 0x7F) return true;
    }
    return false;
}

} // namespace

std::optional<UrlParts> parseUrl(std::string_view url) {
    if (url.empty() || readDifferentlyByBrowsers(url)) return std::nullopt;
    // Without the parser no address can be read, so none counts as any host's.
    const CurlLibrary* curl = curlLibrary();
    if (!curl) return std::nullopt;
    std::unique_ptr<CURLU, UrlHandleDeleter> handle(curl->curl_url());
    if (!handle) return std::nullopt;
    const std::string text(url);
    if (curl->curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return std::nullopt;
    UrlParts parts;
    auto scheme = part(*curl, handle.get(), CURLUPART_SCHEME);
    auto host = part(*curl, handle.get(), CURLUPART_HOST);
    if (!scheme || !host || host->empty()) return std::nullopt;
    parts.scheme = *scheme;
    parts.host = *host;
    parts.user = part(*curl, handle.get(), CURLUPART_USER).value_or("");
    parts.port = part(*curl, handle.get(), CURLUPART_PORT);
    parts.path = part(*curl, handle.get(), CURLUPART_PATH).value_or("");
    parts.query = part(*curl, handle.get(), CURLUPART_QUERY);
    parts.fragment = part(*curl, handle.get(), CURLUPART_FRAGMENT);
    return parts;
}

std::string defaultPort(std::string_view scheme) {
    if (scheme == "http") return "80";
    if (scheme == "https") return "443";
    return {};
}

} // namespace platform
