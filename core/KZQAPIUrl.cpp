#include "core/KZQAPIUrl.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"

#include <cmath>

namespace vuvar {

namespace {
// The same key is read by reload and written by setRootDomain, so renaming it leaves any host
// stored under the old name unread.
const char* const kServerDomainKey = "KZQ_SERVER_DOMAIN";

std::string method(const char* name) {
    return KZQAPIUrl::appBaseUrl() + name;
}

// Values the platform's JSON writer refuses: numbers that are not finite.
bool writable(const platform::Json& v) {
    // Only floats can be non-finite, so integers and unsigned values always pass this test.
    if (v.is_number_float()) return std::isfinite(v.get<double>());
    // Arrays and objects recurse into every element, and one bad value anywhere fails the whole
    // tree, e.g. {"a":[1, NaN]} is not writable.
    if (v.is_structured())
        for (const auto& e : v)
            if (!writable(e)) return false;
    return true;
}
} // namespace

KZQAPIUrl& KZQAPIUrl::sharedInstance() {
    // The creation lambda runs once behind the Once guard, and later calls only return the
    // instance; it is heap-allocated and never deleted, so the returned reference stays valid.
    static platform::Once once;
    static KZQAPIUrl* instance = nullptr;
    once.call([] { instance = new KZQAPIUrl(); });
    return *instance;
}

KZQAPIUrl::KZQAPIUrl() {
    // Reading the stored host at construction lets the first rootDomain call already see a host
    // saved in an earlier run.
    reload();
}

void KZQAPIUrl::reload() {
    // The old value is dropped first, so an empty or missing stored value falls back to the
    // production host instead of keeping the previous choice.
    m_rootDomain.reset();
    auto stored = platform::UserDefaults::standard().stringForKey(kServerDomainKey);
    // An empty stored string is treated the same as no stored string.
    if (stored && !stored->empty()) m_rootDomain = *stored;
}

std::string KZQAPIUrl::rootDomain() const {
    if (m_rootDomain) return *m_rootDomain;
    // The setting is read on every call, not cached, so the next URL already sees a changed
    // production host.
    return platform::Settings::shared().string("server.productionHost");
}

void KZQAPIUrl::setRootDomain(const std::optional<std::string>& domain) {
    // Missing or empty input leaves both the in-memory host and the stored one untouched, so this
    // method cannot switch back to the production host.
    if (!domain || domain->empty()) return;
    m_rootDomain = *domain;
    // The host is set in memory before it is persisted, so this run uses it at once and a later
    // reload reads back the same value.
    platform::UserDefaults::standard().setString(kServerDomainKey, *domain);
}

std::string KZQAPIUrl::appBaseUrl() {
    return "http://" + sharedInstance().rootDomain() + "/" + "app.do?" + "method=";
}

std::string KZQAPIUrl::webHost() {
    // The company's API host "api.D" has its pages on "www.D"; any other host (a test server
    // "127.0.0.1:8080", "staging-api.D", a short custom one) serves its pages itself, and is never
    // cut short.
    std::string host = sharedInstance().rootDomain();
    if (host.rfind("api.", 0) == 0) host = "www." + host.substr(4);
    return host;
}

std::string KZQAPIUrl::webPage(const char* path) {
    return "http://" + webHost() + path;
}

std::optional<std::string> KZQAPIUrl::objectToJsonString(const platform::Json& object) {
    // Checking first gives non-finite numbers their own log message and keeps them from ever
    // reaching dump.
    if (!writable(object)) {
        platform::debugLog("Invalid number value (NaN or infinity) in JSON write");
        return std::nullopt;
    }
    try {
        // An indent of two spaces, ensure_ascii off so non-ASCII text stays as UTF-8, and the
        // strict handler, which throws on invalid UTF-8 instead of replacing it.
        return object.dump(2, ' ', false, platform::Json::error_handler_t::strict);
    } catch (const std::exception& e) {
        // Any exception, such as invalid UTF-8 in a string, is logged and turned into an empty
        // result rather than passed to the caller.
        platform::debugLog(e.what());
        return std::nullopt;
    }
}

std::string KZQAPIUrl::urlForMainLogin() {
    return method("property.login.doLogin");
}
std::string KZQAPIUrl::urlForAutorityConnectInfo() {
    return method("account.authority.getkey");
}
std::string KZQAPIUrl::urlForOperate() {
    return method("base.appRdService.appRd");
}
std::string KZQAPIUrl::urlForBaseAdvertisementServiceAdvertisements() {
    return method("base.AdvertisementService.advertisements");
}
std::string KZQAPIUrl::urlForBaseMsgPushGetTags() {
    return method("property.steward.pushService.getTags");
}
std::string KZQAPIUrl::urlForMainPage() {
    return method("property.homePageService.getHomePageData");
}
std::string KZQAPIUrl::urlForCommunityList() {
    return method("property.steward.communityService.getCommunities");
}
std::string KZQAPIUrl::urlForSetDefaultCommunity() {
    return method("property.steward.staffService.updateDefaultCommunity");
}
std::string KZQAPIUrl::urlForStatisticData() {
    return method("property.statisticService.statisticInfo");
}
std::string KZQAPIUrl::urlForBaseMessageList() {
    return method("property.steward.pushService.findMsgList");
}
std::string KZQAPIUrl::urlForBaseMessageNum() {
    return method("property.steward.pushService.loadMsgCount");
}
std::string KZQAPIUrl::urlForBaseReadMessage() {
    return method("property.steward.pushService.alertReceiveStatus");
}
std::string KZQAPIUrl::urlForBaseDeleteMessage() {
    return method("property.steward.pushService.deleteMsg");
}
std::string KZQAPIUrl::urlForStewardFrontPage() {
    return method("property.homePageService.findByModuleCode");
}
std::string KZQAPIUrl::urlForStewardSaveConfig() {
    return method("property.homePageService.saveCustomConf");
}
// Page addresses are built with webPage rather than method(), so they follow the api-to-www host
// mapping and carry no method parameter.
std::string KZQAPIUrl::urlForAuthorizationInstruction() {
    return webPage("/h5/app/v-caption.html");
}
std::string KZQAPIUrl::urlForInviteColleague() {
    // The query "share=1" is part of the fixed path and passes through webPage unchanged.
    return webPage("/h5/property/yqts/yqts.html?share=1");
}
std::string KZQAPIUrl::urlForBillDetail() {
    return webPage("/h5/property/marketcoupons/bill.html");
}
std::string KZQAPIUrl::urlForPropertyAuthorization() {
    return method("property.visitorAuth.createVisitorAuth");
}
std::string KZQAPIUrl::urlForPropertyAuthorizationHistory() {
    return method("property.visitorAuth.queryVisitorAuth");
}
std::string KZQAPIUrl::urlForPropertyAuthorizationDetail() {
    return method("property.visitorAuth.getVisitorAuth");
}
std::string KZQAPIUrl::urlForPropertyAuthorizationQRDetail() {
    return method("property.steward.visitorAuthService.visitorInfo");
}
std::string KZQAPIUrl::urlForPropertyAuthorizationRegister() {
    return method("property.steward.visitorAuthService.register");
}
std::string KZQAPIUrl::urlForPropertyAuthorizationVisitHistory() {
    return method("property.steward.visitorAuthService.visitorHistory");
}
std::string KZQAPIUrl::urlForStewardReportList() {
    return method("property.steward.reportService.query");
}
std::string KZQAPIUrl::urlForStewardReportDetail() {
    return method("property.steward.reportService.loadReport");
}
std::string KZQAPIUrl::urlForStewardReportCommentList() {
    return method("property.steward.reportService.queryComment");
}
std::string KZQAPIUrl::urlForStewardReportDoComment() {
    return method("property.steward.reportService.doComment");
}
std::string KZQAPIUrl::urlForStewardReportLikeList() {
    return method("property.steward.reportService.queryLike");
}
std::string KZQAPIUrl::urlForStewardReportLike() {
    return method("property.steward.reportService.doLike");
}
std::string KZQAPIUrl::urlForStewardReporSend() {
    return method("property.steward.reportService.saveReport");
}
std::string KZQAPIUrl::urlForLiveNewsPublish() {
    return method("property.steward.liveroomNewsService.saveLiveroomNews");
}
std::string KZQAPIUrl::urlForCommunityNoticeList() {
    return method("property.steward.manageNoticeService.query");
}
std::string KZQAPIUrl::urlForCommunityNoticeDetail() {
    return method("property.steward.manageNoticeService.loadNotice");
}
std::string KZQAPIUrl::urlForCommunityNoticePublish() {
    return method("property.steward.manageNoticeService.saveManageNotice");
}
std::string KZQAPIUrl::urlForCommunityHomeView() {
    return method("property.steward.homeviewTitleService.query");
}
std::string KZQAPIUrl::urlForCommunityHomeViewSend() {
    return method("property.steward.homeviewTitleService.saveHomeviewTitle");
}
std::string KZQAPIUrl::urlForPropertyLiveroomNewsServiceQuery() {
    return method("property.steward.liveroomNewsService.query");
}
std::string KZQAPIUrl::urlForRecruitVoteList() {
    return method("property.steward.recruitmentService.findSignUpByRid");
}
std::string KZQAPIUrl::urlForCommunityEnquireMine() {
    return method("property.stewardComplaintAdvice.getData");
}
std::string KZQAPIUrl::urlForCommunityEnquireCommentList() {
    return method("property.complaintAdvice.findReplys");
}
std::string KZQAPIUrl::urlForCommunityEnquireSendComment() {
    return method("property.complaintAdviceReply.saveData");
}
std::string KZQAPIUrl::urlForCommunitySteward() {
    return method("property.steward.majordomoQuestion.findQuestions");
}
std::string KZQAPIUrl::urlForCommunityReply() {
    return method("property.steward.majordomoQuestion.reply");
}
std::string KZQAPIUrl::urlForCommunityAuthencation() {
    return method("property.steward.majordomoQuestion.residentCertificationInfo");
}
std::string KZQAPIUrl::urlForPropertyAdviceList() {
    return method("property.steward.suggestionService.suggestions");
}
std::string KZQAPIUrl::urlForPropertyAdviceDetail() {
    return method("property.steward.suggestionService.detail");
}
std::string KZQAPIUrl::urlForPropertyAdviceReply() {
    return method("property.steward.suggestionService.saveReply");
}
std::string KZQAPIUrl::urlForMineMainPage() {
    return method("property.myHomePageService.homePage");
}
std::string KZQAPIUrl::urlForBaseQrCodeParse() {
    return method("property.qrCode.parse");
}
std::string KZQAPIUrl::urlForLogout() {
    return method("property.login.doLogout");
}
std::string KZQAPIUrl::urlForBaseQiniuServiceGetToken() {
    return method("base.QiniuService.getToken");
}

} // namespace vuvar
