/*
 * Sorts links by their scheme word, turns a bridge link's payload into a model, and decides which
 * navigations may act or load. A payload goes from kindOf through objectOf, which checks the
 * escapes, unescapes the text and parses it as JSON, and then through fromJson into the model.
 */
#include "web/WebPageLinks.h"

#include "core/CompanyAddress.h"
#include "platform/foundation/Json.h"
#include "platform/net/UrlCodec.h"
#include "platform/web/WebView.h"

#include <cctype>

namespace vuvar {

namespace {

bool beginsWith(std::string_view text, std::string_view prefix) {
    // substr clamps to the text's length, so a text shorter than the prefix compares unequal
    // instead of throwing.
    return text.substr(0, prefix.size()) == prefix;
}

std::string lowered(std::string_view text) {
    std::string low(text);
    for (char& c : low)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return low;
}

// The scheme word wholly in capitals or wholly in lower case.
bool hasScheme(std::string_view link, std::string_view scheme) {
    return beginsWith(link, scheme) || beginsWith(link, lowered(scheme));
}

// The JSON object of a bridge link's rest: every "%" must start an escape of two hex digits.
std::optional<platform::Json> objectOf(std::string_view rest) {
    // The escapes are checked before unescaping: "%4" at the end fails the i + 2 bound, and "%zz"
    // fails the hex test.
    for (std::size_t i = 0; i < rest.size(); ++i)
        if (rest[i] == '%' &&
            (i + 2 >= rest.size() || !std::isxdigit(static_cast<unsigned char>(rest[i + 1])) ||
             !std::isxdigit(static_cast<unsigned char>(rest[i + 2]))))
            return std::nullopt;
    auto json = platform::parseJson(platform::percentUnescape(rest));
    if (!json || !json->is_object()) return std::nullopt;
    return json;
}

} // namespace

WebPageLinks::Kind WebPageLinks::kindOf(std::string_view link) {
    if (hasScheme(link, kAppScheme)) return Kind::app;
    if (hasScheme(link, kShareScheme)) return Kind::share;
    return Kind::none;
}

std::optional<ConfFuncsModel> WebPageLinks::appModel(std::string_view link) {
    if (kindOf(link) != Kind::app) return std::nullopt;
    auto json = objectOf(link.substr(kAppScheme.size()));
    if (!json) return std::nullopt;
    return platform::fromJson<ConfFuncsModel>(*json);
}

std::optional<ShareDataModel> WebPageLinks::shareModel(std::string_view link) {
    if (kindOf(link) != Kind::share) return std::nullopt;
    auto json = objectOf(link.substr(kShareScheme.size()));
    if (!json) return std::nullopt;
    return platform::fromJson<ShareDataModel>(*json);
}

bool WebPageLinks::mayAct(const platform::URLRequest& request, const platform::WebView& webView) {
    // All four conditions must hold, so a redirect hop is refused even when it comes from a
    // company page.
    return !request.isRedirect && request.isMainFrameGesture &&
           isCompanyAddress(request.gestureDocumentURL) && showsCompanyPage(webView);
}

bool WebPageLinks::showsCompanyPage(const platform::WebView& webView) {
    return isCompanyAddress(webView.documentURL());
}

bool WebPageLinks::mayLoad(std::string_view url) {
    if (url == "about:blank") return true;
    const auto colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string scheme = lowered(url.substr(0, colon));
    return scheme == "http" || scheme == "https";
}

} // namespace vuvar
