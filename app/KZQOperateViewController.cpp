/*
 * Runs the update notice. start posts the version request, and a successful answer goes to
 * didReceiveNotice, which keeps the model and calls showAlert when the server's version is newer
 * by isVr. Forced alerts always show, while other types first consult the "VshowTime" stamp
 * through answeredAlready. Any button press writes a new stamp and calls endOperate, and data and
 * network failures end the notice too.
 */
#include "app/KZQOperateViewController.h"

#include "app/AppDelegate.h"
#include "core/KZQAPIUrl.h"
#include "platform/foundation/Lifetime.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "uikit/DateHelper.h"
#include "uikit/UIDeviceCommon.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vuvar {

namespace {

constexpr int kDateWithYearCode = 0; // "yyyy-MM-dd"
constexpr std::size_t kDateWithYearLength = 10;
constexpr std::size_t kDateWithoutYearLength = 5; // an older stamp: "MM-dd"
// A stamp shorter than this is never treated as an answer.
constexpr std::size_t kShortestStamp = 6;

// The parts are split on every dot with empty parts kept: "1.2." gives {"1", "2", ""}, and ""
// gives {""}.
std::vector<std::string> splitVersion(const std::string& version) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        auto dot = version.find('.', start);
        parts.push_back(version.substr(start, dot == std::string::npos ? dot : dot - start));
        if (dot == std::string::npos) return parts;
        start = dot + 1;
    }
}

// The leading integer of a part; a part that does not begin with a number reads as 0.
std::int64_t partValue(const std::string& part) {
    // " +3" reads as 3, "2b" as 2 and "b" as 0; a value that overflows int64 also reads as 0,
    // since from_chars then fails.
    const char* begin = part.data();
    const char* end = begin + part.size();
    while (begin != end && std::isspace(static_cast<unsigned char>(*begin)))
        ++begin;
    if (begin != end && *begin == '+') ++begin;
    std::int64_t value = 0;
    if (std::from_chars(begin, end, value).ec != std::errc()) return 0;
    return value;
}

bool isDigits(const std::string& text, std::size_t from, std::size_t count) {
    // The caller must keep from + count within the text, which hasYear does by checking the size
    // first.
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from),
                       text.begin() + static_cast<std::ptrdiff_t>(from + count),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

// A stamp that starts with a full date ("yyyy-MM-dd"); older stamps start with "MM-dd".
bool hasYear(const std::string& stamp) {
    // Four digits, a dash at index 4, two digits, a dash at index 7 and two digits at 8–9.
    return stamp.size() >= kDateWithYearLength && isDigits(stamp, 0, 4) && stamp[4] == '-' &&
           isDigits(stamp, 5, 2) && stamp[7] == '-' && isDigits(stamp, 8, 2);
}

// Only web addresses leave the app for the store.
bool isWebAddress(const std::string& url) {
    std::string head = url.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

} // namespace

std::shared_ptr<KZQOperateViewController> KZQOperateViewController::create() {
    return platform::make<KZQOperateViewController>();
}

std::string KZQOperateViewController::today() {
    // The clock value is cut to whole units before DateHelper formats it with the year code.
    const auto now = static_cast<long long>(std::floor(platform::RunLoop::main().clock().now()));
    return DateHelper::dateByTimestamp(std::to_string(now), kDateWithYearCode);
}

void KZQOperateViewController::start() {
    if (m_startOperate) return;
    const platform::Json params = {
        {"ver", UIDeviceCommon::CFBundleShortVersionString()},
        {"packageName", UIDeviceCommon::CFBundleIDString()},
        {"os", 1},
    };
    addPostRequestWithUrl(
        KZQAPIUrl::urlForOperate(), params,
        {.success = [this](const platform::Json& data, const Message&) { didReceiveNotice(data); },
         .dataError = platform::ignoreArgs(platform::weakCall(this, &KZQOperateViewController::endOperate)),
         .netError = platform::ignoreArgs(platform::weakCall(this, &KZQOperateViewController::endOperate))});
    startFirstRequest(false);
}

void KZQOperateViewController::didReceiveNotice(const platform::Json& data) {
    if (!data.is_object() || !data.contains("infos")) return;
    const platform::Json& infos = data["infos"];
    // An infos value that is not an object gives an empty model, and the missing version below
    // ends the notice.
    auto model = infos.is_object() ? platform::fromJson<OperateModel>(infos) : OperateModel{};
    if (!model.phone || model.phone->empty()) {
        endOperate();
        return;
    }
    m_model = model;
    const std::string version = UIDeviceCommon::CFBundleShortVersionString();
    if (version.empty()) return;
    if (isVr(*model.phone, version)) showAlert();
}

bool KZQOperateViewController::isVr(const std::string& vr, const std::string& biggerThanVr) {
    // "1.10" against "1.9" compares 10 with 9, so it is newer. "1.2.1" against "1.2" has equal
    // shared parts and an extra part summing to 1, so it is newer. "1.2.0" is not newer, and "1.2"
    // against "1.2.1" stops at the size check.
    const auto a = splitVersion(vr);
    const auto b = splitVersion(biggerThanVr);
    const std::size_t shared = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < shared; ++i) {
        const auto left = partValue(a[i]);
        const auto right = partValue(b[i]);
        if (left != right) return left > right;
    }
    if (a.size() <= b.size()) return false;
    std::int64_t rest = 0;
    for (std::size_t i = shared; i < a.size(); ++i)
        rest += partValue(a[i]);
    return rest > 0;
}

bool KZQOperateViewController::answeredAlready(std::int64_t type, const std::optional<std::string>& stamp) {
    // No stamp, a stamp under six characters or the every-launch type all mean the alert shows.
    if (!stamp || stamp->size() < kShortestStamp || type == everyLaunch) return false;
    const bool withYear = hasYear(*stamp);
    if (type == oncePerDay)
        // A stamp without a year cannot tell this year's day from an earlier one: not today.
        return withYear && stamp->rfind(today(), 0) == 0;
    if (type == oncePerVersion) {
        // The version follows the date: after 10 characters in a stamp with a year, or after 5 in
        // an older "MM-dd" stamp.
        const std::size_t versionAt = withYear ? kDateWithYearLength : kDateWithoutYearLength;
        return stamp->substr(versionAt) == UIDeviceCommon::CFBundleShortVersionString();
    }
    // Any other type, including an absent 0, counts any long enough stamp as an answer.
    return true;
}

void KZQOperateViewController::showAlert() {
    if (!m_model) return;
    const std::int64_t type = m_model->noticetype;
    const std::string title = m_model->title.value_or("");
    const std::string content = m_model->content.value_or("");
    std::weak_ptr<platform::AlertViewDelegate> delegate =
        platform::sharedFrom<KZQOperateViewController>(this);
    // A forced alert skips the stamp check and has no cancel button.
    if (type == forced) {
        // With no cancel title, the go button is at index 0, which is why goIndex is 0 for forced.
        auto alert = platform::AlertView::create(title, content, delegate, {}, {kGoTitle});
        alert->setTag(kAlertTag);
        alert->show();
        return;
    }
    if (answeredAlready(type, platform::UserDefaults::standard().stringForKey(kShowTimeKey))) {
        endOperate();
        return;
    }
    // With a cancel button at index 0, the go button moves to index 1.
    auto alert = platform::AlertView::create(title, content, delegate, kCancelTitle, {kGoTitle});
    alert->setTag(kAlertTag);
    alert->show();
}

void KZQOperateViewController::alertView_clickedButtonAtIndex(platform::AlertView& alertView,
                                                              int buttonIndex) {
    // endOperate can make the application delegate drop this controller, so this reference keeps
    // it alive until the method returns.
    auto keep = sharedSelf();
    if (alertView.tag() == kAlertTag && m_model) {
        const int goIndex = m_model->noticetype == forced ? 0 : 1;
        const std::string location = m_model->location.value_or("");
        if (buttonIndex == goIndex && !location.empty() && isWebAddress(location))
            platform::Application::shared().openURL(location);
    }
    auto& defaults = platform::UserDefaults::standard();
    // Every button writes the stamp, cancel included: today's full date followed by the running
    // version, which is the format answeredAlready reads back.
    defaults.setString(kShowTimeKey, today() + UIDeviceCommon::CFBundleShortVersionString());
    defaults.synchronize();
    endOperate();
}

void KZQOperateViewController::endOperate() {
    m_startOperate = false;
    auto delegate = AppDelegate::shared();
    // The delegate's slot is cleared only while it still holds this very controller.
    if (delegate && delegate->operateController().get() == this) delegate->setOperateController(nullptr);
}

} // namespace vuvar
