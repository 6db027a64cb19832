// Replies a broken or hostile server may send, through the real HTTP client and the base screen,
// on the two requests every sign-in starts with: the unsigned connect-key request (queued under
// the toast, as the login queues it) and the advert request (one-off, silent). None of them may
// crash the app (the table runs under the sanitizers), and each ends on its documented path.
#include "BaseScreenFixture.h"

#include "tests/support/NestedJson.h"

using namespace vuvar;
using namespace vuvar::test;
using platform::Json;
using support::nestedJson;
using support::Nesting;

namespace {

const char* kAdverts = "base.AdvertisementService.advertisements";

struct HostileReply {
    const char* name;
    std::string body;
};

std::string withData(const std::string& data) {
    return R"({"code":0,"msg_cn":"好","data":)" + data + "}";
}

// Every row reaches the caller as a transport error.
std::vector<HostileReply> hostileReplies() {
    return {
        {"data nested 1,000 levels", withData(nestedJson(1'000, Nesting::Objects))},
        {"data nested 60,000 levels", withData(nestedJson(60'000, Nesting::Objects))},
        {"data nested 1,000,000 levels of arrays", withData(nestedJson(1'000'000, Nesting::Arrays))},
        {"code 1e29", R"({"code":1e29,"data":{"infos":[]}})"},
        {"code -1e300", R"({"code":-1e300,"data":{"infos":[]}})"},
        {"code \"abc\"", R"({"code":"abc","data":{"infos":[]}})"},
        {"code an object", R"({"code":{"a":1},"data":{"infos":[]}})"},
    };
}

} // namespace

class HostileReplies : public BaseScreenTest {
  protected:
    void hook(const char* method, const std::string& body) {
        server->server().hookNext(method, devserver::Hook::raw(200, "application/json;charset=UTF-8", body));
    }
};

TEST_F(HostileReplies, KeyReplyIsANetworkErrorUnderTheToastAndAsksNoMore) {
    auto rows = hostileReplies();
    rows.push_back({"no key: data a text", R"({"code":0,"data":"K"})"});
    rows.push_back({"no key: no data", R"({"code":0})"});
    rows.push_back({"no key: code null", R"({"code":null,"data":{"ver":"1.0"}})"});
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto screen = show();
        const auto keysBefore = count(kGetKey);
        Outcome a;
        hook(kGetKey, row.body);
        answer("test.a", 0);
        screen->addGetRequestWithUrl(url("test.a"), nullptr, a.blocks());
        screen->startFirstRequest(true, KZQBaseViewController::loadingToast);

        ASSERT_TRUE(support::waitUntil([&] { return shows("网络错误"); }, "the toast's failure alert"));
        platform::RunLoop::main().runUntilIdle();
        EXPECT_EQ(count(kGetKey) - keysBefore, 1u);
        EXPECT_EQ(count("test.a"), 0u);
        EXPECT_EQ(platform::HttpClient::shared().inFlight(), 0u);
        EXPECT_EQ(a.total(), 0);
        EXPECT_FALSE(RunSession::shared().connectInfo());
        letAlertGo();
        EXPECT_FALSE(shows("网络错误"));
        ZIZAlertView::reset();
    }
}

TEST_F(HostileReplies, AdvertReplyIsASilentFailureAndStoresNothing) {
    KZQRule::instanceSingleton().didSuccessLogin = true; // adverts come after the sign-in
    auto rows = hostileReplies();
    // A refusal with a megabyte of message is still read whole.
    rows.push_back({"msg_cn of a megabyte", R"({"code":5,"msg_cn":")" + std::string(1 << 20, 'x') + R"("})"});
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto screen = show();
        hook(kAdverts, row.body);
        bool completed = false;
        screen->threadToGetAppAdver([&] { completed = true; });
        ASSERT_TRUE(support::waitUntil([&] { return completed; }, "the advert request to end"));
        EXPECT_TRUE(KZQRule::appAdver().is_null());
        EXPECT_TRUE(KZQRule::appAdverForAdPositionCode(KZQBaseViewController::kStartAdvertCode).empty());
        EXPECT_FALSE(shows("网络错误"));
        EXPECT_EQ(loginScreens, 0);
    }
    EXPECT_EQ(count(kAdverts), rows.size());
}
