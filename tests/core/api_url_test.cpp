#include "tests/support/app/CoreTest.h"

#include "platform/foundation/LogCapture.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"

#include <cmath>
#include <set>

using namespace vuvar;
using vuvar::test::CoreTest;

// An empty fixture, so each test gets CoreTest's setup and teardown and nothing else.
class ApiUrl : public CoreTest {};

TEST_F(ApiUrl, EveryServiceMethodUrlOnTheChosenHost) {
    // The domain is set before any getter runs, so every row expects "api.d.example".
    KZQAPIUrl::sharedInstance().setRootDomain("api.d.example");
    // A row pairs a getter taking no arguments with the method name its url must end in, so a
    // plain function pointer holds it.
    struct Row {
        std::string (*url)();
        const char* method;
    };
    const Row rows[] = {
        {KZQAPIUrl::urlForMainLogin, "property.login.doLogin"},
        {KZQAPIUrl::urlForAutorityConnectInfo, "account.authority.getkey"},
        {KZQAPIUrl::urlForOperate, "base.appRdService.appRd"},
        {KZQAPIUrl::urlForBaseAdvertisementServiceAdvertisements, "base.AdvertisementService.advertisements"},
        {KZQAPIUrl::urlForBaseMsgPushGetTags, "property.steward.pushService.getTags"},
        {KZQAPIUrl::urlForMainPage, "property.homePageService.getHomePageData"},
        {KZQAPIUrl::urlForCommunityList, "property.steward.communityService.getCommunities"},
        {KZQAPIUrl::urlForSetDefaultCommunity, "property.steward.staffService.updateDefaultCommunity"},
        {KZQAPIUrl::urlForStatisticData, "property.statisticService.statisticInfo"},
        {KZQAPIUrl::urlForBaseMessageList, "property.steward.pushService.findMsgList"},
        {KZQAPIUrl::urlForBaseMessageNum, "property.steward.pushService.loadMsgCount"},
        {KZQAPIUrl::urlForBaseReadMessage, "property.steward.pushService.alertReceiveStatus"},
        {KZQAPIUrl::urlForBaseDeleteMessage, "property.steward.pushService.deleteMsg"},
        {KZQAPIUrl::urlForStewardFrontPage, "property.homePageService.findByModuleCode"},
        {KZQAPIUrl::urlForStewardSaveConfig, "property.homePageService.saveCustomConf"},
        {KZQAPIUrl::urlForPropertyAuthorization, "property.visitorAuth.createVisitorAuth"},
        {KZQAPIUrl::urlForPropertyAuthorizationHistory, "property.visitorAuth.queryVisitorAuth"},
        {KZQAPIUrl::urlForPropertyAuthorizationDetail, "property.visitorAuth.getVisitorAuth"},
        {KZQAPIUrl::urlForPropertyAuthorizationQRDetail, "property.steward.visitorAuthService.visitorInfo"},
        {KZQAPIUrl::urlForPropertyAuthorizationRegister, "property.steward.visitorAuthService.register"},
        {KZQAPIUrl::urlForPropertyAuthorizationVisitHistory,
         "property.steward.visitorAuthService.visitorHistory"},
        {KZQAPIUrl::urlForStewardReportList, "property.steward.reportService.query"},
        {KZQAPIUrl::urlForStewardReportDetail, "property.steward.reportService.loadReport"},
        {KZQAPIUrl::urlForStewardReportCommentList, "property.steward.reportService.queryComment"},
        {KZQAPIUrl::urlForStewardReportDoComment, "property.steward.reportService.doComment"},
        {KZQAPIUrl::urlForStewardReportLikeList, "property.steward.reportService.queryLike"},
        {KZQAPIUrl::urlForStewardReportLike, "property.steward.reportService.doLike"},
        {KZQAPIUrl::urlForStewardReporSend, "property.steward.reportService.saveReport"},
        {KZQAPIUrl::urlForLiveNewsPublish, "property.steward.liveroomNewsService.saveLiveroomNews"},
        {KZQAPIUrl::urlForCommunityNoticeList, "property.steward.manageNoticeService.query"},
        {KZQAPIUrl::urlForCommunityNoticeDetail, "property.steward.manageNoticeService.loadNotice"},
        {KZQAPIUrl::urlForCommunityNoticePublish, "property.steward.manageNoticeService.saveManageNotice"},
        {KZQAPIUrl::urlForCommunityHomeView, "property.steward.homeviewTitleService.query"},
        {KZQAPIUrl::urlForCommunityHomeViewSend, "property.steward.homeviewTitleService.saveHomeviewTitle"},
        {KZQAPIUrl::urlForPropertyLiveroomNewsServiceQuery, "property.steward.liveroomNewsService.query"},
        {KZQAPIUrl::urlForRecruitVoteList, "property.steward.recruitmentService.findSignUpByRid"},
        {KZQAPIUrl::urlForCommunityEnquireMine, "property.stewardComplaintAdvice.getData"},
        {KZQAPIUrl::urlForCommunityEnquireCommentList, "property.complaintAdvice.findReplys"},
        {KZQAPIUrl::urlForCommunityEnquireSendComment, "property.complaintAdviceReply.saveData"},
        {KZQAPIUrl::urlForCommunitySteward, "property.steward.majordomoQuestion.findQuestions"},
        {KZQAPIUrl::urlForCommunityReply, "property.steward.majordomoQuestion.reply"},
        {KZQAPIUrl::urlForCommunityAuthencation,
         "property.steward.majordomoQuestion.residentCertificationInfo"},
        {KZQAPIUrl::urlForPropertyAdviceList, "property.steward.suggestionService.suggestions"},
        {KZQAPIUrl::urlForPropertyAdviceDetail, "property.steward.suggestionService.detail"},
        {KZQAPIUrl::urlForPropertyAdviceReply, "property.steward.suggestionService.saveReply"},
        {KZQAPIUrl::urlForMineMainPage, "property.myHomePageService.homePage"},
        {KZQAPIUrl::urlForBaseQrCodeParse, "property.qrCode.parse"},
        {KZQAPIUrl::urlForLogout, "property.login.doLogout"},
        {KZQAPIUrl::urlForBaseQiniuServiceGetToken, "base.QiniuService.getToken"},
    };
    // The names are gathered in a set, so a name entered twice in the table would leave the count
    // below 49.
    std::set<std::string> methods;
    for (const auto& row : rows) {
        EXPECT_EQ(row.url(), std::string("http://api.d.example/app.do?method=") + row.method);
        methods.insert(row.method);
    }
    // The table has 49 rows, so this passes only if no two rows share a method name.
    EXPECT_EQ(methods.size(), 49u);
    EXPECT_EQ(KZQAPIUrl::urlForAuthorizationInstruction(), "http://www.d.example/h5/app/v-caption.html");
    EXPECT_EQ(KZQAPIUrl::urlForInviteColleague(), "http://www.d.example/h5/property/yqts/yqts.html?share=1");
    EXPECT_EQ(KZQAPIUrl::urlForBillDetail(), "http://www.d.example/h5/property/marketcoupons/bill.html");
}

TEST_F(ApiUrl, WebPagesAreOnTheWebHostOfAnApiHostAndOnAnyOtherHostItself) {
    // Each row pairs a root domain with the scheme and host that the three web pages must start
    // with.
    const struct {
        const char* host;
        const char* web; // where the instructions, invite and bill pages are
    } rows[] = {
        {"api.d.example", "http://www.d.example"},
        // Not cut by three characters: a host without "api." keeps its pages.
        {"127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"staging.d.example", "http://staging.d.example"},
        {"staging-api.d.example", "http://staging-api.d.example"},
        // Shorter than three characters: nothing cut past its end.
        {"ab", "http://ab"},
    };
    for (const auto& row : rows) {
        // Names the domain in any failure, since all rows run in one test.
        SCOPED_TRACE(row.host);
        KZQAPIUrl::sharedInstance().setRootDomain(std::string(row.host));
        const std::string web = row.web;
        EXPECT_EQ("http://" + KZQAPIUrl::webHost(), web);
        EXPECT_EQ(KZQAPIUrl::urlForAuthorizationInstruction(), web + "/h5/app/v-caption.html");
        EXPECT_EQ(KZQAPIUrl::urlForInviteColleague(), web + "/h5/property/yqts/yqts.html?share=1");
        EXPECT_EQ(KZQAPIUrl::urlForBillDetail(), web + "/h5/property/marketcoupons/bill.html");
    }
}

TEST_F(ApiUrl, ProductionHostUntilAHostIsChosenAndTheChoiceOutlivesTheRun) {
    // The production host comes from the settings, so the test requires only that it starts with
    // "api.".
    const std::string production = platform::Settings::shared().string("server.productionHost");
    // rfind at position 0 is a prefix check.
    ASSERT_TRUE(production.rfind("api.", 0) == 0);
    // No domain has been set in this test yet, so the urls are on the production host.
    EXPECT_EQ(KZQAPIUrl::urlForMainLogin(), "http://" + production + "/app.do?method=property.login.doLogin");

    // Both an empty string and nullopt are ignored, and the domain stays the production host.
    KZQAPIUrl::sharedInstance().setRootDomain(std::string());
    KZQAPIUrl::sharedInstance().setRootDomain(std::nullopt);
    EXPECT_EQ(KZQAPIUrl::sharedInstance().rootDomain(), production);

    // The result is a string taken now, and the change of domain below leaves it as it is.
    std::string before = KZQAPIUrl::urlForLogout();
    KZQAPIUrl::sharedInstance().setRootDomain("api.other.example");
    EXPECT_EQ(before,
              "http://" + production + "/app.do?method=property.login.doLogout"); // taken earlier: old host
    // Setting a domain also stores it in user defaults under "KZQ_SERVER_DOMAIN".
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("KZQ_SERVER_DOMAIN"), "api.other.example");
    // reload takes the domain back from where it was stored, so urls after it use the stored host.
    KZQAPIUrl::sharedInstance().reload(); // as the next run starts
    EXPECT_EQ(KZQAPIUrl::urlForLogout(), "http://api.other.example/app.do?method=property.login.doLogout");
}

TEST_F(ApiUrl, ShortHostsGiveLinksWithoutCrashing) {
    KZQAPIUrl::sharedInstance().setRootDomain("ab");
    // A two-character domain has no "api." to replace, so the pages stay on "ab" itself.
    EXPECT_EQ(KZQAPIUrl::urlForBillDetail(), "http://ab/h5/property/marketcoupons/bill.html");
}

TEST_F(ApiUrl, ObjectToJsonStringPrettyPrintsOrLogsItsError) {
    auto text = KZQAPIUrl::objectToJsonString(platform::Json{{"a", 1}});
    ASSERT_TRUE(text);
    // A newline in the text of a one-key object shows that it was pretty-printed.
    EXPECT_NE(text->find('\n'), std::string::npos);
    // Captures the log from here on, so only the two failures below are counted.
    platform::LogCapture log;
    // A value the serializer cannot write gives nullopt instead of text.
    EXPECT_FALSE(KZQAPIUrl::objectToJsonString(platform::Json{{"a", std::string("\xff\xfe")}}));
    // JSON has no infinity, so this also fails.
    EXPECT_FALSE(KZQAPIUrl::objectToJsonString(platform::Json{{"a", INFINITY}}));
    // Each failed conversion logs exactly one line.
    EXPECT_EQ(log.lines().size(), 2u);
}
