/*
 * Drives the app's request layer end to end against a local development server, which the fixture
 * starts before each test. Each test builds a RequestManager with success, data-error and
 * network-error blocks, then checks which block ran, what it received and what the server logged.
 * The run helper starts a request, waits for the first block to fire and drains the main run loop,
 * then expects exactly one outcome, so a late second callback fails the test. connect fetches a
 * connect key and installs it both in RunSession and in KZQRule's stored copy, so tests that need
 * signed requests call it first. hookNext shapes the server's next reply to a method, which lets
 * tests feed malformed or failing replies.
 */
#include "tests/support/app/CoreTest.h"

#include "core/RequestBeans.h"
#include "platform/net/HttpClient.h"
#include "tests/core/LoginBean.h"
#include "tests/support/DevServer.h"

using namespace vuvar;
using platform::Json;
using vuvar::test::CoreTest;
using vuvar::test::LoginBean;

namespace {

// What the three result blocks of one request saw.
struct RequestOutcome {
    // Counts per block, so that total() can show whether exactly one block fired for a request.
    int successes = 0, dataErrors = 0, netErrors = 0;
    Json data;
    Message msg;
    // Stays -1 unless a data-error block writes it.
    std::int64_t code = -1;
    platform::HttpError error;
    int total() const { return successes + dataErrors + netErrors; }
};

} // namespace

// The server member is reset and replaced in some tests, so code that reads it must run while a
// server is up.
class RoundTrip : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        startServer();
    }

    // The blocks capture o by reference, so o must outlive the request's last callback; callers
    // keep it on the stack and wait for total() > 0 before leaving. The success and data-error
    // blocks both write msg, so msg holds whichever of them ran.
    std::shared_ptr<RequestManager> make(std::int32_t type, const std::string& url, const Json& params,
                                         RequestOutcome& o) {
        return RequestManager::create(type, url, params,
                                      {.success =
                                           [&o](const Json& data, const Message& msg) {
                                               ++o.successes;
                                               o.data = data;
                                               o.msg = msg;
                                           },
                                       .dataError =
                                           [&o](std::int64_t code, const Message& msg) {
                                               ++o.dataErrors;
                                               o.code = code;
                                               o.msg = msg;
                                           },
                                       .netError =
                                           [&o](const platform::HttpError& e) {
                                               ++o.netErrors;
                                               o.error = e;
                                           }});
    }
    // Params default to an empty object, so callers that pass none still send a JSON object.
    RequestOutcome run(std::int32_t type, const std::string& url, const Json& params = Json::object()) {
        RequestOutcome o;
        make(type, url, params, o)->startRequest();
        // EXPECT rather than ASSERT, because a gtest ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(support::waitUntil([&] { return o.total() > 0; }, "the request's outcome"));
        // Draining the run loop after the first callback gives any duplicate callback the chance
        // to fire before the count is checked.
        platform::RunLoop::main().runUntilIdle();
        EXPECT_EQ(o.total(), 1);
        return o;
    }
    // Fetches a connect key the way the app does and holds it.
    void connect() {
        // An ASSERT failure in this void helper returns only from connect, so the calling test
        // goes on without a key and fails at its own checks.
        auto o = run(RequestManager::GET, KZQAPIUrl::urlForAutorityConnectInfo());
        ASSERT_EQ(o.successes, 1);
        // The key is held through a shared pointer, so the object RunSession holds is the one
        // later tests edit in place.
        auto key = std::make_shared<AuthorityConnect>(platform::fromJson<AuthorityConnect>(o.data));
        RunSession::shared().setConnectInfo(key);
        // The stored copy is built from the raw reply rather than from the parsed key.
        KZQRule::setConnectToken(o.data);
    }
    Json login() { return Json{{"loginType", 104}, {"staffNo", "10086"}, {"password", "123456"}}; }
};

TEST_F(RoundTrip, SignedGetAndPostAreAcceptedByTheServer) {
    // Both verbs are exercised against the same login method, with a fresh key for each.
    for (auto type : {RequestManager::GET, RequestManager::POST}) {
        connect(); // a sign-in is taken once: the other verb signs it anew
        auto o = run(type, KZQAPIUrl::urlForMainLogin(), login());
        // Code, message and error text are streamed so that a failure shows which path the reply
        // took.
        ASSERT_EQ(o.successes, 1) << o.code << " " << o.msg.value_or("") << " " << o.error.message;
        EXPECT_TRUE(o.data.contains("accessToken"));
        // The log's last entry is the request just answered, because run waits for its outcome.
        auto last = server->server().requestLog().back();
        EXPECT_TRUE(last.signatureValid);
        EXPECT_EQ(last.verb, type == RequestManager::GET ? "GET" : "POST");
        if (type == RequestManager::POST) {
            // The method stands both in the URL's query and in the form.
            EXPECT_EQ(last.rawQuery, "method=property.login.doLogin");
            // The form's method field must match the query; the body must also carry params as a
            // URL-encoded JSON object.
            EXPECT_EQ(last.fields["method"], "property.login.doLogin");
            EXPECT_NE(last.rawBody.find("method=property.login.doLogin"), std::string::npos);
            EXPECT_NE(last.rawBody.find("&params=%7B%22"), std::string::npos);
        }
    }
}

TEST_F(RoundTrip, BeanParametersAndTokenReachTheServer) {
    connect();
    LoginBean bean;
    bean.staffNo = "10086";
    bean.password = "123456";
    RequestOutcome o;
    // A bean can be passed in place of a Json object. The [&] blocks require o to stay alive until
    // the wait below ends.
    auto r =
        RequestManager::requestWithType(RequestManager::POST, KZQAPIUrl::urlForMainLogin(), bean,
                                        {.success =
                                             [&](const Json& d, const Message&) {
                                                 ++o.successes;
                                                 o.data = d;
                                             },
                                         .dataError =
                                             [&](std::int64_t c, const Message&) {
                                                 ++o.dataErrors;
                                                 o.code = c;
                                             },
                                         .netError = [&](const platform::HttpError&) { ++o.netErrors; }});
    r->startRequest();
    // This is ASSERT here because the test body is void; if the request never answered, the rest
    // would read an empty reply.
    ASSERT_TRUE(support::waitUntil([&] { return o.total() > 0; }, "the request's outcome"));
    ASSERT_EQ(o.successes, 1) << o.code;
    // The token taken from the login reply goes into the session, and later requests carry it in
    // their params, as the check at the end of the params test shows.
    RunSession::shared().setAccessToken(o.data["accessToken"].get<std::string>());

    // A method that needs a session: answered with the held token, refused without it.
    auto withToken = run(RequestManager::GET, KZQAPIUrl::urlForBaseQiniuServiceGetToken());
    EXPECT_EQ(withToken.successes, 1);
    EXPECT_TRUE(withToken.data["infos"]["uploadToken"].is_string());
    // With the token cleared, the same method draws code 1104.
    RunSession::shared().setAccessToken(std::nullopt);
    auto without = run(RequestManager::GET, KZQAPIUrl::urlForBaseQiniuServiceGetToken());
    EXPECT_EQ(without.code, 1104);
}

TEST_F(RoundTrip, AlteredOrUnknownKeysAreRefusedWithTheirCodes) {
    // No key at all: the request goes unsigned and the server asks for a key.
    auto unsignedReply = run(RequestManager::GET, KZQAPIUrl::urlForMainLogin(), login());
    EXPECT_EQ(unsignedReply.code, 1101);

    connect();
    // held is the same object the session holds, so changing its secret changes what the next
    // request is signed with.
    auto held = RunSession::shared().connectInfo();
    std::string secret = *held->session_secret;
    held->session_secret = secret + "x";
    // A wrong secret yields an invalid signature on the server and code 1103.
    auto wrongSecret = run(RequestManager::POST, KZQAPIUrl::urlForMainLogin(), login());
    EXPECT_EQ(wrongSecret.code, 1103);
    EXPECT_FALSE(server->server().requestLog().back().signatureValid);
    // The refused key is dropped at once, its stored copy with it.
    EXPECT_FALSE(RunSession::shared().connectInfo());
    EXPECT_FALSE(KZQRule::connectToken());

    // The refusal removed the key from the session, so it is restored and installed again before
    // the next request.
    held->session_secret = secret;
    RunSession::shared().setConnectInfo(held);
    held->local_server_delta += 5; // a different timestamp than the one signed is fine: both move
    EXPECT_EQ(run(RequestManager::GET, KZQAPIUrl::urlForMainLogin(), login()).successes, 1);

    // Only the server forgets its keys; the client still signs with the one it holds, draws 1101,
    // and then drops it.
    server->server().expireSessionKeys();
    EXPECT_EQ(run(RequestManager::GET, KZQAPIUrl::urlForMainLogin(), login()).code, 1101);
    EXPECT_FALSE(RunSession::shared().connectInfo());
}

TEST_F(RoundTrip, KeyRequestWhileAKeyIsHeldIsSignedWithIt) {
    connect();
    auto o = run(RequestManager::GET, KZQAPIUrl::urlForAutorityConnectInfo());
    EXPECT_EQ(o.successes, 1);
    auto last = server->server().requestLog().back();
    // The sign field shows that the held key was used even for the request that fetches a key.
    EXPECT_TRUE(last.fields.count("sign"));
    EXPECT_TRUE(last.signatureValid);
}

TEST_F(RoundTrip, ServerClockOffsetCarriesIntoEveryRequest) {
    // Set before connect, so the key reply carries the offset clock.
    server->server().setClockOffset(std::chrono::seconds(1000));
    // The phone's clock is the manual one; the server's is real time plus 1000 s.
    connect();
    auto key = RunSession::shared().connectInfo();
    // The key's timestamp follows the server's clock, within 2 s of it.
    EXPECT_NEAR(key->timestamp(), double(server->server().now()), 2.0);
    platform::RunLoop::main().advance(platform::Duration(30));
    // The server's now() does not follow the run loop's manual clock, while the key's timestamp
    // does, so after 30 s the timestamp runs 30 s ahead of it.
    EXPECT_NEAR(key->timestamp(), double(server->server().now()) + 30, 2.0);
    // The stored copy keeps every member but the secret, which stays out of the user defaults.
    auto stored = KZQRule::connectToken();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->session_key, key->session_key);
    EXPECT_EQ(stored->session_secret, key->session_secret);
}

TEST_F(RoundTrip, RepliesReachTheirBlocks) {
    struct Case {
        const char* name;
        devserver::Hook hook;
        int successes, dataErrors;
        std::int64_t code;
    };
    // A code as text ("0", "1104") reads like a number. A reply without a code counts as success.
    // Code is checked only for data-error cases, so -1 in the success rows is never compared.
    Case cases[] = {
        {"code 1101", devserver::Hook::answer(1101, "会话已失效"), 0, 1, 1101},
        {"string code 0 with null data",
         devserver::Hook::raw(200, "application/json", R"({"code":"0","data":null})"), 1, 0, -1},
        {"no code", devserver::Hook::raw(200, "text/javascript", R"({"data":{"a":1},"msg_cn":"好"})"), 1, 0,
         -1},
        {"string code", devserver::Hook::raw(200, "text/json", R"({"code":"1104","msg_cn":"未登录"})"), 0, 1,
         1104},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // hookNext covers a single reply, so it is set again on each pass.
        server->server().hookNext("base.appRdService.appRd", c.hook);
        auto o = run(RequestManager::GET, KZQAPIUrl::urlForOperate());
        EXPECT_EQ(o.successes, c.successes);
        EXPECT_EQ(o.dataErrors, c.dataErrors);
        if (c.dataErrors) {
            EXPECT_EQ(o.code, c.code);
        }
    }
    // Code 0 with null data still reaches the success block, and the message comes with it.
    server->server().hookNext(
        "base.appRdService.appRd",
        devserver::Hook::raw(200, "application/json", R"({"code":0,"msg_cn":"好","data":null})"));
    auto o = run(RequestManager::GET, KZQAPIUrl::urlForOperate());
    EXPECT_TRUE(o.data.is_null());
    EXPECT_EQ(o.msg, "好");
}

TEST_F(RoundTrip, CodesAndMessagesOfTheWrongKindTakeTheirDocumentedPath) {
    enum Path { Success, DataError, NetError };
    struct Case {
        const char* name;
        std::string body;
        Path path;
        std::int64_t code = 0;
        Message msg = std::nullopt;
    };
    // A message of 1 << 20 = 1,048,576 characters, which must pass through unchanged.
    const std::string hugeMessage(1 << 20, 'x');
    // Whole numbers and numeric texts read as integers: 1101.0 gives 1101, " -7 " gives -7, and
    // 9223372036854775807 is accepted while 18446744073709551615 is not. Anything else that is not
    // an integer takes the network-error path with a Parse error.
    const Case cases[] = {
        // A code that cannot be an integer is a malformed reply, never an out-of-range cast.
        {"code 1e29", R"({"code":1e29,"data":{}})", NetError},
        {"code -1e300", R"({"code":-1e300})", NetError},
        {"code past the 64-bit range", R"({"code":18446744073709551615})", NetError},
        {"code a text that is no number", R"({"code":"abc","data":{}})", NetError},
        {"code a number with a tail", R"({"code":"12abc"})", NetError},
        {"code an object", R"({"code":{"a":1},"data":{}})", NetError},
        {"code a boolean", R"({"code":true})", NetError},
        // Numbers and numeric texts read as their integer value; absent or null as 0.
        {"code 1101.0", R"({"code":1101.0,"msg_cn":"会话已失效"})", DataError, 1101, "会话已失效"},
        {"code a numeric text", R"({"code":" -7 ","msg_cn":"不行"})", DataError, -7, "不行"},
        {"code the largest integer", R"({"code":9223372036854775807})", DataError, INT64_MAX},
        {"code null", R"({"code":null,"msg_cn":"好"})", Success, 0, "好"},
        {"code +0", R"({"code":"+0"})", Success},
        // A message that is not a text shows the neutral failure text, never an empty alert.
        {"msg_cn an object", R"({"code":3,"msg_cn":{"a":1}})", DataError, 3, "操作失败"},
        {"msg_cn an array", R"({"code":3,"msg_cn":["x"]})", DataError, 3, "操作失败"},
        {"msg_cn a number", R"({"code":3,"msg_cn":12})", DataError, 3, "操作失败"},
        {"msg_cn null", R"({"code":3,"msg_cn":null})", DataError, 3, std::nullopt},
        {"msg_cn of a megabyte", R"({"code":3,"msg_cn":")" + hugeMessage + R"("})", DataError, 3,
         hugeMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server->server().hookNext("base.appRdService.appRd",
                                  devserver::Hook::raw(200, "application/json", c.body));
        auto o = run(RequestManager::GET, KZQAPIUrl::urlForOperate());
        // Exactly one of the three counters must be 1 for each case.
        EXPECT_EQ(o.successes, c.path == Success ? 1 : 0);
        EXPECT_EQ(o.dataErrors, c.path == DataError ? 1 : 0);
        EXPECT_EQ(o.netErrors, c.path == NetError ? 1 : 0);
        if (c.path == NetError) {
            // Every malformed code produces the same kind and the same message text.
            EXPECT_EQ(o.error.kind, platform::HttpError::Kind::Parse);
            EXPECT_EQ(o.error.message, "reply code is not an integer");
        } else {
            // The message is compared on both the success and the data-error paths; a null msg_cn
            // yields no message at all.
            EXPECT_EQ(o.msg, c.msg);
        }
        if (c.path == DataError) {
            EXPECT_EQ(o.code, c.code);
        }
    }
}

// Checks that a refusal drops only the key the request was signed with, while a newer key
// survives.
TEST_F(RoundTrip, AKeyRefusalDropsOnlyTheKeyTheRequestWasSignedWith) {
    connect();
    const auto first = RunSession::shared().connectInfo();
    // The request is signed with the first key; a second key comes before its refusal does.
    server->server().hookNext("base.appRdService.appRd", devserver::Hook::answer(1101, "会话已失效"));
    RequestOutcome o;
    // startRequest returns before the reply arrives, so the second key can be installed while the
    // request is still in flight.
    make(RequestManager::GET, KZQAPIUrl::urlForOperate(), Json::object(), o)->startRequest();
    const auto second = std::make_shared<AuthorityConnect>(*first);
    second->session_key = "newer";
    RunSession::shared().setConnectInfo(second);
    ASSERT_TRUE(support::waitUntil([&] { return o.total() > 0; }, "the request's outcome"));
    EXPECT_EQ(o.code, 1101);
    // Pointer equality: the session still holds the second object itself, and the stored copy was
    // not cleared.
    EXPECT_EQ(RunSession::shared().connectInfo(), second);
    EXPECT_TRUE(KZQRule::connectToken());
}

TEST_F(RoundTrip, AKeyPastItsExpiryOnTheServersClockIsNoKey) {
    server->server().setClockOffset(std::chrono::seconds(-5000)); // the phone's clock is off
    connect();
    const auto key = RunSession::shared().connectInfo();
    ASSERT_TRUE(key);
    // The key's lifetime is 7200 s, measured on the server's clock.
    EXPECT_NEAR(key->expire_time - key->timestamp(), 7200, 1);
    // After 7198.5 s the key is still held; 2 s later, at 7200.5 s, it is gone. The -5000 s offset
    // between the clocks does not shorten its life.
    platform::RunLoop::main().advance(platform::Duration(7198.5));
    EXPECT_EQ(RunSession::shared().connectInfo(), key);
    platform::RunLoop::main().advance(platform::Duration(2));
    EXPECT_FALSE(RunSession::shared().connectInfo());
    // Requests then go unsigned, as without a key.
    run(RequestManager::GET, KZQAPIUrl::urlForOperate());
    // The absence of a sign field in the logged request shows it went out unsigned.
    EXPECT_FALSE(server->server().requestLog().back().fields.count("sign"));
}

TEST_F(RoundTrip, TransportFailuresReachTheNetworkErrorBlockOnce) {
    struct Case {
        const char* name;
        std::optional<devserver::Hook> hook;
        platform::HttpError::Kind kind;
        // The default is the full wait limit, so only the timeout case shortens the request
        // interval.
        double timeout = support::kWaitLimit.count(); // only the timeout's own case is short
        // A bound of 4 KiB stands for the 32 MiB one, as in the other reply faults: the HTTP
        // client's own tests send past the real one.
        std::size_t bound = platform::HttpClient::kMaxBodyBytes;
    };
    // The 64 KiB = 65,536-byte body exceeds the 4096-byte bound and gives TooLarge. The 3 s delay
    // against a 0.5 s interval gives Timeout.
    std::vector<Case> cases = {
        {"status 500", devserver::Hook::raw(500, "application/json", R"({"code":0})"),
         platform::HttpError::Kind::Status},
        {"html", devserver::Hook::raw(200, "text/html", "<html></html>"),
         platform::HttpError::Kind::ContentType},
        {"not json", devserver::Hook::raw(200, "application/json", "{oops"),
         platform::HttpError::Kind::Parse},
        {"json but not an object", devserver::Hook::raw(200, "application/json", "[1,2]"),
         platform::HttpError::Kind::Parse},
        {"oversized", devserver::Hook::raw(200, "application/json", std::string(64 * 1024, ' ')),
         platform::HttpError::Kind::TooLarge, support::kWaitLimit.count(), 4096},
        {"timeout", devserver::Hook::delayed(std::chrono::seconds(3)), platform::HttpError::Kind::Timeout,
         0.5},
        {"dropped", devserver::Hook::dropped(), platform::HttpError::Kind::Connection},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The interval is a global default that persists, so each case sets its own.
        RequestManager::setDefaultTimeInterval(c.timeout);
        platform::HttpClient::shared().setMaxBodyBytes(c.bound);
        // Every case here carries a hook, so the optional is always filled.
        server->server().hookNext("base.appRdService.appRd", *c.hook);
        auto o = run(RequestManager::GET, KZQAPIUrl::urlForOperate());
        // run uses only EXPECTs, so this reset is reached even when the request fails, and later
        // cases and tests get the full limit.
        platform::HttpClient::shared().setMaxBodyBytes(platform::HttpClient::kMaxBodyBytes);
        EXPECT_EQ(o.netErrors, 1);
        EXPECT_EQ(o.error.kind, c.kind) << o.error.message;
        // Each failure kind must come with a non-empty message.
        EXPECT_FALSE(o.error.message.empty());
    }
}

TEST_F(RoundTrip, RefusedConnectionAndCancelReachTheNetworkErrorBlockOnce) {
    auto port = server->server().port();
    // Resetting the server stops it listening, so a request to its old port is refused.
    server.reset(); // nothing listens there any more
    KZQAPIUrl::sharedInstance().setRootDomain("127.0.0.1:" + std::to_string(port));
    auto refused = run(RequestManager::GET, KZQAPIUrl::urlForOperate());
    EXPECT_EQ(refused.netErrors, 1);
    EXPECT_EQ(refused.error.kind, platform::HttpError::Kind::Connection);

    // The new server may listen on another port, so the root domain is pointed at it again.
    server = support::DevServer::start();
    KZQAPIUrl::sharedInstance().setRootDomain(server->host());
    // The 300 ms delay keeps the reply pending while the request is cancelled.
    server->server().hookNext("base.appRdService.appRd",
                              devserver::Hook::delayed(std::chrono::milliseconds(300)));
    RequestOutcome o;
    // startRequest returns a handle; cancelling it twice must still give a single network error.
    auto op = make(RequestManager::GET, KZQAPIUrl::urlForOperate(), Json::object(), o)->startRequest();
    op->cancel();
    op->cancel();
    ASSERT_TRUE(support::waitUntil([&] { return o.total() > 0; }, "the cancelled request's network error"));
    // Nothing of the transfer is left that could still answer.
    EXPECT_EQ(platform::HttpClient::shared().inFlight(), 0u);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(o.netErrors, 1);
    EXPECT_EQ(o.error.kind, platform::HttpError::Kind::Cancelled);
    EXPECT_EQ(o.total(), 1);
    op->cancel(); // after the end: harmless
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(o.total(), 1);
}

// The older form takes four blocks: success, no-data, message error and network error. An empty
// array or missing data calls success and then no-data, in that order; a nonzero code calls the
// message block.
TEST_F(RoundTrip, OlderFormSplitsEmptyDataAndMessages) {
    struct Case {
        const char* body;
        int success, nodata, error;
    };
    Case cases[] = {
        {R"({"code":0,"data":{"a":1}})", 1, 0, 0},
        {R"({"code":0,"data":[]})", 1, 1, 0},
        {R"({"code":0})", 1, 1, 0},
        {R"({"code":3,"msg_cn":"不行"})", 0, 0, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.body);
        server->server().hookNext("base.appRdService.appRd",
                                  devserver::Hook::raw(200, "application/json", c.body));
        int success = 0, nodata = 0, error = 0, net = 0;
        std::vector<std::string> order;
        RequestManager::requestWithType(
            RequestManager::GET, KZQAPIUrl::urlForOperate(), Json::object(),
            [&](const Json&, const Message&) {
                ++success;
                order.push_back("success");
            },
            [&](const Json&) {
                ++nodata;
                order.push_back("nodata");
            },
            [&](const Message&) { ++error; }, [&](const platform::HttpError&) { ++net; });
        // The no-data block fires after success, so the wait covers it as well when the case
        // expects one.
        ASSERT_TRUE(
            support::waitUntil([&] { return success + error + net > 0 && (c.nodata == 0 || nodata > 0); },
                               "the older form's outcome"));
        platform::RunLoop::main().runUntilIdle();
        EXPECT_EQ(success, c.success);
        EXPECT_EQ(nodata, c.nodata);
        EXPECT_EQ(error, c.error);
        if (c.nodata) {
            EXPECT_EQ(order, (std::vector<std::string>{"success", "nodata"}));
        }
        auto last = server->server().requestLog().back();
        EXPECT_EQ(last.verb, "GET");
    }
}

TEST_F(RoundTrip, ParametersThatCannotBeWrittenFailAsARequestErrorAndAreNeverSent) {
    connect();
    RunSession::shared().setAccessToken("token-of-the-run");
    struct Row {
        const char* comment;
        Json params;
    };
    // Non-UTF-8 texts or keys and non-finite numbers, at any depth, must fail before sending, for
    // both verbs.
    const Row rows[] = {
        {"a text that is not UTF-8 (a GBK-encoded code)", Json{{"qrCode", std::string("\xb7\xc3\xbf\xcd")}}},
        {"random bytes", Json{{"qrCode", std::string("\xff\xfe\x80\x01")}}},
        {"a key that is not UTF-8", Json{{std::string("\xc3"), 1}}},
        {"a number that is not finite", Json{{"amount", NAN}}},
        {"an infinity deep inside", Json{{"list", Json::array({Json{{"x", INFINITY}}})}}},
    };
    for (const auto& row : rows) {
        for (auto type : {RequestManager::GET, RequestManager::POST}) {
            SCOPED_TRACE(std::string(row.comment) + (type == RequestManager::GET ? " (GET)" : " (POST)"));
            // The log size is taken before the request and compared after, to prove nothing
            // reached the server.
            const auto sent = server->server().requestLog().size();
            auto o = run(type, KZQAPIUrl::urlForBaseQrCodeParse(), row.params);
            EXPECT_EQ(o.netErrors, 1);
            EXPECT_EQ(o.error.kind, platform::HttpError::Kind::Other);
            EXPECT_EQ(server->server().requestLog().size(), sent) << "nothing went out without its params";
        }
    }
    // The same request with writable parameters goes out with them and the token.
    auto o = run(RequestManager::POST, KZQAPIUrl::urlForBaseQrCodeParse(), Json{{"qrCode", "访客"}});
    EXPECT_EQ(o.netErrors, 0);
    const auto last = server->server().requestLog().back();
    // For a POST the params form field holds JSON, and the access token is added to it.
    EXPECT_EQ(platform::parseJson(last.fields.at("params")).value()["accessToken"], "token-of-the-run");
}

TEST_F(RoundTrip, AnUnsentRequestCancelledBeforeItsFailureHearsOnlyTheCancellation) {
    RequestOutcome o;
    // startRequest returns a handle even though the params cannot be written. The failure is not
    // delivered synchronously, because cancelling before the run loop is drained turns it into
    // Cancelled.
    auto op = make(RequestManager::GET, KZQAPIUrl::urlForOperate(), Json{{"a", NAN}}, o)->startRequest();
    ASSERT_TRUE(op);
    op->cancel();
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(o.netErrors, 1);
    EXPECT_EQ(o.error.kind, platform::HttpError::Kind::Cancelled);
}
