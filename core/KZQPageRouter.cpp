#include "core/KZQPageRouter.h"

#include "core/KZQRule.h"
#include "core/PageTargets.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextRange.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vuvar {

namespace {

constexpr std::size_t kShortestPageCode = 5;

// The screens of the page-code table, code 1 first: their names (for the log) and whether the app
// has registered them.
struct NativeTarget {
    const char* screen;
    bool (*registered)(const PageTargets&);
};
const NativeTarget kNativeTargets[] = {
    {"QRCodeViewController", [](const PageTargets& t) { return bool(t.authorization); }},
    {"CommunityWindowViewController", [](const PageTargets& t) { return bool(t.communityWindow); }},
    {"LiveTelecastViewController", [](const PageTargets& t) { return bool(t.liveTelecast); }},
    {"StewardReportViewController", [](const PageTargets& t) { return bool(t.stewardReport); }},
    {"CommunityNoticeViewController", [](const PageTargets& t) { return bool(t.communityNotice); }},
    {"RecruitVoteListViewController", [](const PageTargets& t) { return bool(t.recruitVote); }},
    {"VisitServeHandleViewController", [](const PageTargets& t) { return bool(t.visitServeHandle); }},
    {"CommonalityEnquiryListController", [](const PageTargets& t) { return bool(t.commonalityEnquiry); }},
    {"CommunityStewardMainViewController", [](const PageTargets& t) { return bool(t.communitySteward); }},
    {"AdviceMineMainController", [](const PageTargets& t) { return bool(t.adviceMain); }},
    {"AdviceDetailController", [](const PageTargets& t) { return bool(t.adviceDetail); }},
};
constexpr std::int64_t kNativeTargetCount = std::size(kNativeTargets);

const NativeTarget& nativeTarget(std::int64_t code) {
    return kNativeTargets[code - 1];
}

// The value of "key1" when the parameters give one (null is none).
std::optional<platform::Json> firstValue(const ConfFuncsModel& model) {
    auto values = KZQPageRouter::dataArrayKeyWithModel(model);
    if (!values || values->empty() || values->front().is_null()) return std::nullopt;
    return values->front();
}

// The integer value of a text (as a page code is read) or of a number (its whole part); none for
// any other kind of value and for a number no integer holds.
std::optional<std::int64_t> integerValueOf(const platform::Json& value) {
    if (value.is_string()) return platform::intValue(value.get_ref<const std::string&>());
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        return static_cast<std::int64_t>(
            std::min<std::uint64_t>(n, std::numeric_limits<std::int64_t>::max()));
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) {
        const double n = std::trunc(value.get<double>());
        // 2^63 itself is out of range; the double nearest INT64_MAX is 2^63.
        if (!std::isfinite(n) || n < -0x1p63 || n >= 0x1p63) return std::nullopt;
        return static_cast<std::int64_t>(n);
    }
    return std::nullopt;
}

// The scheme a link starts with, lower case; empty when it has none. A scheme is a letter followed
// by letters, digits, "+", "-" or "." and then ":". A name with a dot before the colon is taken for
// a host with its port ("www.x.com:8080/a"), not for a scheme.
std::string schemeOf(const std::string& link) {
    const auto colon = link.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    const std::string name = link.substr(0, colon);
    if (!std::isalpha(static_cast<unsigned char>(name[0]))) return {};
    for (char c : name) {
        if (c == '.') return {};
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-') return {};
    }
    std::string scheme = name;
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}

} // namespace

template <typename Entry, typename... Args>
void KZQPageRouter::pushTarget(const Entry& entry, const char* screenName, const Args&... args) {
    if (!entry) {
        platform::debugLog(std::string(screenName) + " is not in this build yet; nothing opens");
        return;
    }
    auto navigation = routingNavigationController();
    if (!navigation) return;
    if (auto screen = entry(args...)) navigation->pushViewController(screen, true);
}

void KZQPageRouter::pushByFuncsModel(const ConfFuncsModel& model) {
    if (!model.h5Url.empty()) {
        pushWebByTitle(model.headline, model.h5Url);
        return;
    }
    pushNativeByFuncsModel(model);
}

void KZQPageRouter::pushNativeByFuncsModel(const ConfFuncsModel& model) {
    // Too short codes lead nowhere. Counted in characters as the phone counts them, so a code
    // whose first character is not ASCII is as long as its ASCII twin.
    const std::string& code = model.linkPageCode;
    if (platform::utf16Length(code) < kShortestPageCode) return;
    // The number after the first character (the whole character, however many bytes it has).
    const auto first = platform::characterRangeAfter(code, 0);
    const std::int64_t number =
        platform::intValue(std::string_view(code).substr(platform::utf8OffsetForUtf16(code, first.end())));
    // The table; any other number opens nothing.
    if (number < 1 || number > kNativeTargetCount) return;
    const NativeTarget& target = nativeTarget(number);
    if (!target.registered(PageTargets::shared())) {
        platform::debugLog("page code " + code + " leads to " + target.screen +
                           ", which is not in this build yet; nothing opens");
        return;
    }
    switch (number) {
    case 1:
        goToAuthorization();
        break;
    case 2:
        goToCommunityWindow();
        break;
    case 3:
        goToLiveTelecast();
        break;
    case 4:
        goToStewardReport();
        break;
    case 5:
        goToCommunityNotice();
        break;
    case 6:
        goToRecruiteVote(model);
        break;
    case 7:
        goToVisitServeHandle(model);
        break;
    case 8:
        goToCommonalityEnquiry();
        break;
    case 9:
        goToCommunitySteward();
        break;
    case 10:
        goToAdviceMain();
        break;
    case 11:
        goToAdviceDetail(model);
        break;
    }
}

void KZQPageRouter::pushByLinkPageCode(const std::string& linkPageCode, const std::string& params) {
    ConfFuncsModel model;
    model.linkPageCode = linkPageCode;
    model.params = params;
    pushNativeByFuncsModel(model);
}

void KZQPageRouter::pushByQrCodeModel(const QrCodeModel& model) {
    if (model.h5Url.empty()) {
        // Without a link the command is a page code.
        pushByLinkPageCode(model.command, model.params);
        return;
    }
    // A "key1" link takes the place of the code's own. Only a text that is not empty can be a
    // link: a number, an object or an empty text leaves the code's own link in place.
    ConfFuncsModel funcs;
    funcs.params = model.params;
    std::string link = model.h5Url;
    if (auto first = firstValue(funcs);
        first && first->is_string() && !first->get_ref<const std::string&>().empty())
        link = first->get<std::string>();
    pushWebSafariByTitle(kQrAndAdvertTitle, link, model.command);
}

void KZQPageRouter::pushByAdInfoModel(const AdInfoModel& model) {
    if (model.linkType == 1) {
        pushWebByTitle(kQrAndAdvertTitle, model.webLinkurl.value_or(""));
        return;
    }
    pushByLinkPageCode(model.linkPageCode.value_or(""), model.params.value_or(""));
}

void KZQPageRouter::pushWebSafariByTitle(const std::string& title, const std::string& linkUrl,
                                         const std::string& linkPageCode) {
    if (linkPageCode == kSystemBrowserCommand) {
        pushHttpSafariByLinkUrl(linkUrl);
        return;
    }
    pushWebByTitle(title, linkUrl);
}

void KZQPageRouter::pushWebByTitle(const std::string& title, const std::string& linkUrl) {
    pushTarget(PageTargets::shared().plainWebView, "KZQPlainWebViewController", linkUrl, title);
}

void KZQPageRouter::pushHttpSafariByLinkUrl(const std::string& linkUrl) {
    if (linkUrl.empty()) return;
    const std::string scheme = schemeOf(linkUrl);
    std::string url = linkUrl;
    if (scheme.empty()) {
        url = "http://" + linkUrl;
    } else if (scheme != "http" && scheme != "https") {
        // Only web links leave for the browser: not "javascript:", "file:", another app's scheme.
        platform::debugLog("a " + scheme + " link does not go to the system browser");
        return;
    }
    platform::Application::shared().openURL(url);
}

std::optional<platform::Json> KZQPageRouter::dataArrayKeyWithModel(const ConfFuncsModel& model) {
    // No parameters, or none that read as JSON: nothing.
    if (model.params.empty()) return std::nullopt;
    const platform::Json parsed = KZQRule::dictionaryWithJsonString(model.params);
    if (parsed.is_null()) return std::nullopt;
    // "key1" .. "keyN" for the N members, in that order.
    platform::Json values = platform::Json::array();
    if (!parsed.is_object()) return values;
    for (std::size_t i = 1; i <= parsed.size(); ++i) {
        auto member = parsed.find("key" + std::to_string(i));
        values.push_back(member == parsed.end() ? platform::Json() : *member);
    }
    return values;
}

void KZQPageRouter::goToAuthorization() {
    pushTarget(PageTargets::shared().authorization, nativeTarget(1).screen);
}

void KZQPageRouter::goToCommunityWindow() {
    pushTarget(PageTargets::shared().communityWindow, nativeTarget(2).screen);
}

void KZQPageRouter::goToLiveTelecast() {
    pushTarget(PageTargets::shared().liveTelecast, nativeTarget(3).screen);
}

void KZQPageRouter::goToStewardReport() {
    pushTarget(PageTargets::shared().stewardReport, nativeTarget(4).screen);
}

void KZQPageRouter::goToCommunityNotice() {
    pushTarget(PageTargets::shared().communityNotice, nativeTarget(5).screen);
}

void KZQPageRouter::goToRecruiteVote(const ConfFuncsModel& model) {
    if (auto recruitID = firstValue(model))
        pushTarget(PageTargets::shared().recruitVote, nativeTarget(6).screen, *recruitID);
}

void KZQPageRouter::goToVisitServeHandle(const ConfFuncsModel& model) {
    if (auto first = firstValue(model))
        if (auto ID = integerValueOf(*first))
            pushTarget(PageTargets::shared().visitServeHandle, nativeTarget(7).screen, *ID);
}

void KZQPageRouter::goToCommonalityEnquiry() {
    pushTarget(PageTargets::shared().commonalityEnquiry, nativeTarget(8).screen);
}

void KZQPageRouter::goToCommunitySteward() {
    pushTarget(PageTargets::shared().communitySteward, nativeTarget(9).screen);
}

void KZQPageRouter::goToAdviceMain() {
    pushTarget(PageTargets::shared().adviceMain, nativeTarget(10).screen);
}

void KZQPageRouter::goToAdviceDetail(const ConfFuncsModel& model) {
    if (auto first = firstValue(model))
        if (auto detailID = integerValueOf(*first))
            pushTarget(PageTargets::shared().adviceDetail, nativeTarget(11).screen, *detailID);
}

} // namespace vuvar
