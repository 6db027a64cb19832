#pragma once
// The one place where the server's address and the names of its service methods live. Screens
// take every URL from here.
#include "platform/foundation/Json.h"

#include <optional>
#include <string>

namespace vuvar {

class KZQAPIUrl {
  public:
    static KZQAPIUrl& sharedInstance();
    KZQAPIUrl(const KZQAPIUrl&) = delete;
    KZQAPIUrl& operator=(const KZQAPIUrl&) = delete;

    // The chosen host, or the production host (a setting) when none was chosen.
    std::string rootDomain() const;
    // Ignored when empty; otherwise kept, stored under "KZQ_SERVER_DOMAIN" and used from now on.
    void setRootDomain(const std::optional<std::string>& domain);
    // Re-reads the stored host (the data directory changed).
    void reload();

    static std::string appBaseUrl();
    // The host of the company's web pages: "api.D" gives "www.D"; any other API host serves its
    // pages itself.
    static std::string webHost();
    // Pretty-printed JSON of a JSON-compatible value; nothing (and a debug-log line) when it
    // cannot be written.
    static std::optional<std::string> objectToJsonString(const platform::Json& object);

    static std::string urlForMainLogin();
    static std::string urlForAutorityConnectInfo();
    static std::string urlForOperate();
    static std::string urlForBaseAdvertisementServiceAdvertisements();
    static std::string urlForBaseMsgPushGetTags();
    static std::string urlForMainPage();
    static std::string urlForCommunityList();
    static std::string urlForSetDefaultCommunity();
    static std::string urlForStatisticData();
    static std::string urlForBaseMessageList();
    static std::string urlForBaseMessageNum();
    static std::string urlForBaseReadMessage();
    static std::string urlForBaseDeleteMessage();
    static std::string urlForStewardFrontPage();
    static std::string urlForStewardSaveConfig();
    static std::string urlForAuthorizationInstruction();
    static std::string urlForInviteColleague();
    static std::string urlForBillDetail();
    static std::string urlForPropertyAuthorization();
    static std::string urlForPropertyAuthorizationHistory();
    static std::string urlForPropertyAuthorizationDetail();
    static std::string urlForPropertyAuthorizationQRDetail();
    static std::string urlForPropertyAuthorizationRegister();
    static std::string urlForPropertyAuthorizationVisitHistory();
    static std::string urlForStewardReportList();
    static std::string urlForStewardReportDetail();
    static std::string urlForStewardReportCommentList();
    static std::string urlForStewardReportDoComment();
    static std::string urlForStewardReportLikeList();
    static std::string urlForStewardReportLike();
    static std::string urlForStewardReporSend();
    static std::string urlForLiveNewsPublish();
    static std::string urlForCommunityNoticeList();
    static std::string urlForCommunityNoticeDetail();
    static std::string urlForCommunityNoticePublish();
    static std::string urlForCommunityHomeView();
    static std::string urlForCommunityHomeViewSend();
    static std::string urlForPropertyLiveroomNewsServiceQuery();
    static std::string urlForRecruitVoteList();
    static std::string urlForCommunityEnquireMine();
    static std::string urlForCommunityEnquireCommentList();
    static std::string urlForCommunityEnquireSendComment();
    static std::string urlForCommunitySteward();
    static std::string urlForCommunityReply();
    static std::string urlForCommunityAuthencation();
    static std::string urlForPropertyAdviceList();
    static std::string urlForPropertyAdviceDetail();
    static std::string urlForPropertyAdviceReply();
    static std::string urlForMineMainPage();
    static std::string urlForBaseQrCodeParse();
    static std::string urlForLogout();
    static std::string urlForBaseQiniuServiceGetToken();

  private:
    KZQAPIUrl();
    static std::string webPage(const char* path);
    std::optional<std::string> m_rootDomain;
};

} // namespace vuvar
