/*
 * Checks the dev server's request protocol: handing out session keys, signing GET and POST calls
 * with a key, and refusing altered signatures, unknown or expired keys, timestamps outside the
 * window and replayed requests. It also covers sign-in and access-token expiry, the form size
 * limit, the request log, malformed requests, and hooks that change, drop, delay or hold back the
 * next answer of a method. The Protocol tests reach into the server behind ServerTest through
 * server() to move its clock, expire keys or tokens, and read its request log. Client builds the
 * signed field sets and sends them. A ConnectKey carries the key, its secret and a clockDelta that
 * the tests shift along with the server's clock.
 */
#include "tests/devserver/client.h"

#include "devserver/Options.h"
#include "devserver/Store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <set>

using namespace std::chrono_literals;
using devserver_test::Client;
using devserver_test::codeOf;
using devserver_test::ConnectKey;
using devserver_test::Fields;
using platform::Json;

namespace {

// A login that steward 10086 passes. Tests alter it or re-sign it to reach each kind of refusal.
const Json goodLogin = {{"loginType", 104}, {"staffNo", "10086"}, {"password", "123456"}};

class Protocol : public devserver_test::ServerTest {
  protected:
    // Moves the server's clock on; the key's holder learnt the server's time when the key came,
    // so its requests move along as the app's do.
    void moveServerClock(std::chrono::seconds by, ConnectKey& key) {
        // The offset is summed here and then set whole, so each move adds to the earlier ones.
        // clockDelta is changed by the same number of seconds, so that timestamps stamped from
        // this key stay near the server's new time.
        offset += by;
        server().setClockOffset(offset);
        key.clockDelta -= by.count();
    }
    // Signs goodLogin with the key, stamps it with the time shifted by timeShift seconds, and
    // sends it by GET.
    Json login(const ConnectKey& key, std::int64_t timeShift = 0) {
        return client->get(Client::signedCall("property.login.doLogin", goodLogin, key, timeShift));
    }

    // Total seconds the server's clock has been moved in this test. The replay test prints it in
    // its failure message.
    std::chrono::seconds offset{0};
};

// Two getkey calls each give a new key and a new secret, and each key lasts 7200 seconds from its
// timestamp. After the clock is moved by 100000 s, the next timestamp is that much later, allowing
// up to 600 s of real time between the calls.
TEST_F(Protocol, GetkeyIssuesDistinctKeysOnTheServerClock) {
    auto first = client->get(Client::unsignedCall("account.authority.getkey"));
    auto second = client->get(Client::unsignedCall("account.authority.getkey"));
    ASSERT_EQ(codeOf(first), 0);
    ASSERT_EQ(codeOf(second), 0);
    const Json& data = first["data"];
    EXPECT_EQ(data["ver"], "1.0");
    EXPECT_EQ(data["create_time"], data["timestamp"]);
    EXPECT_EQ(data["expire_time"].get<std::int64_t>(), data["timestamp"].get<std::int64_t>() + 7200);
    EXPECT_NE(data["session_key"], second["data"]["session_key"]);
    EXPECT_NE(data["session_secret"], second["data"]["session_secret"]);
    for (const std::string& text :
         {data["session_key"].get<std::string>(), data["session_secret"].get<std::string>()}) {
        EXPECT_FALSE(text.empty());
        // Neither text may hold any character that form encoding treats specially, so both travel
        // exactly as issued.
        EXPECT_EQ(text.find_first_of("&=+%# "), std::string::npos) << text;
    }
    EXPECT_EQ(server().issuedKeys(), 2u);

    server().setClockOffset(100000s);
    auto later = client->get(Client::unsignedCall("account.authority.getkey"));
    auto shift = later["data"]["timestamp"].get<std::int64_t>() - data["timestamp"].get<std::int64_t>();
    EXPECT_GE(shift, 100000);
    EXPECT_LT(shift, 100000 + 600);
}

// getkey ignores whatever key and sign a request carries, so a client with a wrong or expired key
// can still get a new one.
TEST_F(Protocol, GetkeyAcceptsAnOldKeyOrAWrongSign) {
    ConnectKey old = client->getkey();
    Fields signedWithOld = Client::signedCall("account.authority.getkey", Json::object(), old);
    Fields badlySigned = signedWithOld;
    badlySigned["sign"] = "0123";
    EXPECT_EQ(codeOf(client->get(signedWithOld)), 0);
    EXPECT_EQ(codeOf(client->get(badlySigned)), 0);
    server().expireSessionKeys();
    EXPECT_EQ(codeOf(client->get(signedWithOld)), 0);
}

// For each verb, a fresh key signs a login and then an upload-token call. The log must show the
// dir field's slash escaped in params exactly as sent, and the signature marked valid.
TEST_F(Protocol, AcceptsCorrectlySignedGetAndPost) {
    for (std::string verb : {"GET", "POST"}) {
        ConnectKey key = client->getkey();
        auto reply = client->call(verb, Client::signedCall("property.login.doLogin", goodLogin, key));
        EXPECT_EQ(codeOf(reply), 0) << verb << " " << reply;
        EXPECT_EQ(reply["data"]["uid"], "20001");
        // A "/" in params is sent as "\/" and signed as sent.
        auto token = reply["data"].value("accessToken", "");
        auto upload = client->call(verb, Client::signedCall("base.QiniuService.getToken",
                                                            {{"accessToken", token}, {"dir", "a/b"}}, key));
        EXPECT_EQ(codeOf(upload), 0) << verb << " " << upload;
        // requestLog().back() is the last request the server took, which here is the upload-token
        // call.
        auto logged = server().requestLog().back();
        EXPECT_EQ(logged.verb, verb);
        EXPECT_EQ(logged.method, "base.QiniuService.getToken");
        EXPECT_EQ(logged.fields["params"], R"({"accessToken":")" + token + R"(","dir":"a\/b"})");
        EXPECT_TRUE(logged.signatureValid);
    }
}

// Each change made after signing must answer 1103 and be logged as failing the signature. The
// changes are: params in either verb, the timestamp by one second, appInfo, the sign's first
// character, removing the sign, and upper-casing it. The upper-case case shows that the sign is
// compared exactly as text.
TEST_F(Protocol, AlteredFieldsFailTheSignature) {
    const struct {
        const char* what;
        const char* verb;
        std::function<void(Fields&)> alter;
    } cases[] = {
        {"params", "GET",
         [](Fields& f) { f["params"] = R"({"loginType":104,"password":"123456","staffNo":"10010"})"; }},
        {"params", "POST",
         [](Fields& f) { f["params"] = R"({"loginType":104,"password":"654321","staffNo":"10086"})"; }},
        {"timestamp", "GET",
         [](Fields& f) { f["timestamp"] = std::to_string(std::stoll(f["timestamp"]) + 1); }},
        {"appInfo", "POST", [](Fields& f) { f["appInfo"] = "com.vuvar.steward_iOS_1.0.1"; }},
        {"sign", "GET", [](Fields& f) { f["sign"][0] = f["sign"][0] == 'a' ? 'b' : 'a'; }},
        {"no sign", "GET", [](Fields& f) { f.erase("sign"); }},
        {"upper-case sign", "POST",
         [](Fields& f) {
             for (char& c : f["sign"])
                 c = static_cast<char>(std::toupper(c));
         }},
    };
    ConnectKey key = client->getkey();
    for (const auto& c : cases) {
        // Each case starts from a freshly signed login, so only its own change differs from a
        // valid request.
        Fields fields = Client::signedCall("property.login.doLogin", goodLogin, key);
        c.alter(fields);
        auto reply = client->call(c.verb, fields);
        EXPECT_EQ(codeOf(reply), 1103) << c.what << " " << c.verb;
        EXPECT_EQ(reply["msg_cn"], "签名错误");
        EXPECT_FALSE(server().requestLog().back().signatureValid);
    }
}

// 1101 answers a request with no session key, one with a key the server never issued, and a known
// key after expireSessionKeys. The same known request went through before the expiry.
TEST_F(Protocol, MissingOrUnknownSessionKeyAnswers1101) {
    ConnectKey key = client->getkey();
    Fields noSessionFields = Client::unsignedCall("property.login.doLogin", goodLogin);
    Fields unknownKey = Client::signedCall("property.login.doLogin", goodLogin, {"unknownkey", key.secret});
    Fields known = Client::signedCall("property.login.doLogin", goodLogin, key);
    EXPECT_EQ(codeOf(client->get(noSessionFields)), 1101);
    EXPECT_EQ(codeOf(client->get(unknownKey)), 1101);
    EXPECT_EQ(codeOf(client->get(known)), 0);
    server().expireSessionKeys();
    // Sending known again is also a replay, but the message shows that the expired session is what
    // gets reported.
    auto reply = client->get(known);
    EXPECT_EQ(codeOf(reply), 1101);
    EXPECT_EQ(reply["msg_cn"], "会话已失效");
}

// Requests stamped 9 minutes off the server's time in either direction pass, while those 11
// minutes off are refused with 1101. The window therefore lies between 540 and 660 seconds.
TEST_F(Protocol, RequestsStampedOutsideTheWindowAreRefusedAndAskForANewKey) {
    ConnectKey key = client->getkey();
    const struct {
        const char* what;
        std::int64_t shift;
        int code;
    } cases[] = {
        {"now", 0, 0},
        {"9 minutes old", -540, 0},
        {"9 minutes ahead", 540, 0},
        {"11 minutes old", -660, 1101},
        {"11 minutes ahead", 660, 1101},
        {"a day old", -86400, 1101},
    };
    for (const auto& c : cases) {
        auto reply = login(key, c.shift);
        EXPECT_EQ(codeOf(reply), c.code) << c.what;
        if (c.code) {
            EXPECT_EQ(reply["msg_cn"], "请求已过期") << c.what;
        }
    }

    // A signed request without a readable timestamp cannot be placed in time either.
    for (const char* stamp : std::initializer_list<const char*>{"", "soon", "1.7e9", " 1765000000",
                                                                "99999999999999999999", nullptr}) {
        Fields fields = Client::signedCall("property.login.doLogin", goodLogin, key);
        if (stamp)
            fields["timestamp"] = stamp;
        else
            fields.erase("timestamp");
        // The request is signed again after its timestamp is changed, so the refusal can only come
        // from the unreadable time. The times tried are: empty, a word, an exponent form, a
        // leading space, more digits than 64 bits hold, and none at all.
        fields["sign"] = devserver_test::signFields(fields, key.secret);
        EXPECT_EQ(codeOf(client->get(fields)), 1101) << (stamp ? stamp : "no timestamp");
    }

    // The key request itself needs no timestamp: it is how the client learns the server's clock.
    EXPECT_EQ(
        codeOf(client->get(Client::signedCall("account.authority.getkey", Json::object(), key, -86400))), 0);
}

// The same signed login is resent after 0, 9 and 11 minutes in total. Each replay is refused as
// stale with 1101 even inside the timestamp window, although its signature still checks.
// moveServerClock keeps the key's fresh stamps current, so the last login goes through.
TEST_F(Protocol, AReplayedRequestIsRefusedAsAStaleOne) {
    ConnectKey key = client->getkey();
    const Fields request = Client::signedCall("property.login.doLogin", goodLogin, key);
    EXPECT_EQ(codeOf(client->get(request)), 0);
    for (auto wait : {std::chrono::minutes(0), std::chrono::minutes(9), std::chrono::minutes(2)}) {
        moveServerClock(wait, key);
        auto replayed = client->get(request);
        EXPECT_EQ(codeOf(replayed), 1101) << "after " << offset.count() << " s";
        EXPECT_EQ(replayed["msg_cn"], "请求已过期");
        EXPECT_TRUE(server().requestLog().back().signatureValid);
    }
    // The key is still good: a request stamped now goes through.
    EXPECT_EQ(codeOf(login(key)), 0);
}

// The same signed publication, POSTed five times, is accepted only the first time. The other four
// answer 1101, and the notice count rises by exactly one. An upload-token request under a new key,
// sent twice with identical fields, is answered both times.
TEST_F(Protocol, ASignedPublicationSentFiveTimesIsPublishedOnce) {
    ConnectKey key = client->getkey();
    const std::string token = client->signIn(key);
    auto notices = [&] {
        auto reply =
            client->callAsApp("GET", "property.steward.manageNoticeService.query",
                              {{"accessToken", token}, {"communityId", 3001}, {"pageSize", 1000}}, key);
        EXPECT_EQ(codeOf(reply), 0) << reply;
        return reply["data"]["infos"].size();
    };
    const auto before = notices();
    const Fields publication = Client::signedCall("property.steward.manageNoticeService.saveManageNotice",
                                                  {{"accessToken", token},
                                                   {"communityIds", "3001"},
                                                   {"title", "停水"},
                                                   {"content", "明天停水"},
                                                   {"contentThumb", "明天停水"}},
                                                  key);
    std::vector<int> codes;
    for (int i = 0; i < 5; ++i)
        codes.push_back(codeOf(client->call("POST", publication)));
    EXPECT_EQ(codes, (std::vector<int>{0, 1101, 1101, 1101, 1101}));
    EXPECT_EQ(notices(), before + 1);
    // A call that only reads may come twice alike, as the app's token for each of two pictures does.
    const Fields read =
        Client::signedCall("base.QiniuService.getToken", {{"accessToken", token}}, client->getkey());
    EXPECT_EQ(codeOf(client->call("GET", read)), 0);
    EXPECT_EQ(codeOf(client->call("GET", read)), 0);
}

// A long notice makes a long form: each Chinese character is nine bytes of it, escaped, and a
// control character eight bytes a byte. Forms up to the server's own limit, which holds a title
// and a content of the app's 64 KiB each in the text that grows most, are read whole; a longer
// one is refused with a JSON answer.
TEST_F(Protocol, AFormIsReadUpToTheServersOwnLimit) {
    ConnectKey key = client->getkey();
    const std::string token = client->signIn(key);
    // A sanitized server on a busy machine takes seconds over a form of a megabyte: these bounds are
    // only so that a stalled server fails the test instead of hanging it.
    client->http.set_read_timeout(180s);
    client->http.set_write_timeout(180s);
    // Builds a text from piece repeated times times. The cases use it for long Chinese texts.
    auto repeated = [](const std::string& piece, std::size_t times) {
        std::string text;
        for (std::size_t i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    // inputBound / 3 is 21845 Chinese characters, which take 65535 bytes at three UTF-8 bytes each
    // and so just fit the bound.
    const std::size_t inputBound = 64 * 1024; // the most a field or text view of the app holds
    const struct {
        const char* what;
        std::string title;
        std::string content;
        bool taken;
    } cases[] = {
        {"a short notice", "停水", repeated("停", 100), true},
        {"8,000 characters", "停水", repeated("停", 8'000), true},
        {"a content at its bound", "停水", repeated("停", inputBound / 3), true},
        {"a title and a content at their bound, in Chinese", repeated("停", inputBound / 3),
         repeated("停", inputBound / 3), true},
        {"a title and a content at their bound, in the text that grows most", std::string(inputBound, '\x01'),
         std::string(inputBound, '\x01'), true},
        {"more than the limit", "停水", repeated("停", 130'000), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Json params = {{"accessToken", token},
                             {"communityIds", "3001"},
                             {"title", c.title},
                             {"content", c.content},
                             {"contentThumb", "停水"}};
        const Fields publication =
            Client::signedCall("property.steward.manageNoticeService.saveManageNotice", params, key);
        // The encoded size lets each case be checked against kServiceCallFormLimit before it is
        // sent. For example, 130,000 characters at nine form bytes each make about 1,170,000
        // bytes. Two fields of 65536 control bytes at eight each make over 1,048,576 bytes.
        const std::size_t formSize = devserver_test::encodeForm(publication).size();
        SCOPED_TRACE(std::to_string(formSize) + " bytes of form");
        ASSERT_EQ(formSize <= devserver::kServiceCallFormLimit, c.taken)
            << "the case is on the side of the limit it means";
        // send returns the raw HTTP result, so the status and body can be checked even when the
        // answer is not a normal reply.
        auto res = client->send("POST", publication);
        ASSERT_TRUE(res) << "no answer: " << httplib::to_string(res.error());
        if (c.taken) {
            EXPECT_EQ(res->status, 200) << res->body.substr(0, 200);
            EXPECT_EQ(codeOf(platform::parseJson(res->body).value_or(nullptr)), 0)
                << res->body.substr(0, 200);
            const auto logged = server().requestLog().back();
            // The logged params are parsed back to confirm that neither text was cut.
            const Json arrived = platform::parseJson(logged.fields.at("params")).value_or(nullptr);
            EXPECT_TRUE(arrived.value("title", "") == c.title && arrived.value("content", "") == c.content)
                << "the whole texts arrived";
        } else {
            // Over the limit, the server answers HTTP 413 with its own JSON body rather than a
            // code in the usual reply shape.
            EXPECT_EQ(res->status, 413);
            EXPECT_EQ(res->body, R"({"error":"payload too large"})");
            // The refused connection is gone; the next call gets a new one, and is answered.
            EXPECT_EQ(codeOf(client->get(Client::unsignedCall("account.authority.getkey"))), 0);
        }
    }
}

// A server built with a 30 s window passes shifts of 20 s and answers 1101 to shifts of 60 s, so
// the window follows Options.
TEST(ProtocolWindow, TheWindowIsAServerOption) {
    devserver::Options options;
    options.timestampWindow = 30s;
    auto dev = support::DevServer::start(options);
    Client client{*dev};
    ConnectKey key = client.getkey();
    for (auto [shift, code] :
         {std::pair{-20, 0}, std::pair{20, 0}, std::pair{-60, 1101}, std::pair{60, 1101}})
        EXPECT_EQ(codeOf(client.get(Client::signedCall("property.login.doLogin", goodLogin, key, shift))),
                  code)
            << shift;
}

// The unsigned getkey and the test's own key make two held keys. A minute before the lifetime
// ends, the key still works. Two minutes later, at 7260 s after issue, it is refused as an expired
// session and logged as failing the signature.
TEST_F(Protocol, KeysExpireAtTheirExpireTimeAndAreThenDropped) {
    auto reply = client->get(Client::unsignedCall("account.authority.getkey"));
    ASSERT_EQ(codeOf(reply), 0);
    ConnectKey key = client->getkey();
    const auto lifetime = std::chrono::seconds(reply["data"]["expire_time"].get<std::int64_t>() -
                                               reply["data"]["timestamp"].get<std::int64_t>());
    EXPECT_EQ(server().heldKeys(), 2u);

    moveServerClock(lifetime - 60s, key);
    EXPECT_EQ(codeOf(login(key)), 0) << "a key a minute from its expiry";
    moveServerClock(120s, key);
    auto expired = login(key);
    EXPECT_EQ(codeOf(expired), 1101);
    EXPECT_EQ(expired["msg_cn"], "会话已失效");
    EXPECT_FALSE(server().requestLog().back().signatureValid);

    // A new key works, and the server keeps only that one.
    ConnectKey fresh = client->getkey();
    EXPECT_EQ(codeOf(login(fresh)), 0);
    // Getting the new key is what drops the expired ones: heldKeys falls from 2 to 1 while
    // issuedKeys reaches 3.
    EXPECT_EQ(server().issuedKeys(), 3u);
    EXPECT_EQ(server().heldKeys(), 1u);
    EXPECT_EQ(codeOf(login(key)), 1101);
}

TEST_F(Protocol, KeysIssuedAtDifferentTimesEachExpireAtTheirOwn) {
    // The server's clock may be set back: a key issued later can expire sooner.
    ConnectKey first = client->getkey();
    moveServerClock(-3600s, first);
    ConnectKey earlier = client->getkey();
    // The net server time is now 7140 s after first was issued. earlier, issued at -3600 s,
    // expired at 3600 s, while first expires at 7200 s. Only first and last remain held.
    moveServerClock(3600s + 7200s - 60s, first); // earlier expired, first has a minute left
    ConnectKey last = client->getkey();
    EXPECT_EQ(server().heldKeys(), 2u);
    EXPECT_EQ(codeOf(client->get(
                  Client::signedCall("property.login.doLogin", goodLogin, earlier, -offset.count()))),
              1101);
    EXPECT_EQ(codeOf(login(first)), 0);
    // Two more minutes put first past its expiry. The getkey that follows drops it, leaving last
    // and the newest key.
    moveServerClock(120s, first);
    client->getkey();
    EXPECT_EQ(server().heldKeys(), 2u) << "the first key is dropped once it expires";
    EXPECT_EQ(codeOf(login(first)), 1101);
    EXPECT_EQ(codeOf(login(last)), 0);
}

// accessTokenLifetime is 604800 seconds. The token is issued near offset zero, so setting the
// offset 60 s on either side of that lifetime puts the token just before and just after its
// expiry.
TEST_F(Protocol, AccessTokensExpireAfterAWeek) {
    ConnectKey key = client->getkey();
    const std::string token = client->signIn(key);
    auto tags = [&] {
        return client->callAsApp("GET", "property.steward.pushService.getTags", {{"accessToken", token}},
                                 key);
    };
    server().setClockOffset(std::chrono::seconds(devserver::Store::accessTokenLifetime - 60));
    EXPECT_EQ(codeOf(tags()), 0) << "a token a minute from its expiry";
    server().setClockOffset(std::chrono::seconds(devserver::Store::accessTokenLifetime + 60));
    auto expired = tags();
    EXPECT_EQ(codeOf(expired), 1104);
    EXPECT_EQ(expired["msg_cn"], "未登录");
    EXPECT_EQ(devserver::Store::accessTokenLifetime, 7 * 24 * 3600);
}

// With a log length of 5, eight posts leave only the last five, n=3 to n=7, oldest first. Each
// body is sent as 40003 bytes and kept only to its first 16384.
TEST(ProtocolLog, TheLogKeepsTheLatestCallsWithTheirBodiesCut) {
    devserver::Options options;
    options.requestLogLength = 5;
    auto dev = support::DevServer::start(options);
    Client client{*dev};
    for (int i = 0; i < 8; ++i)
        client.http.Post("/app.do?method=account.authority.getkey",
                         "n=" + std::to_string(i) + std::string(40000, 'x'), "text/plain");
    auto log = dev->server().requestLog();
    ASSERT_EQ(log.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(log[i].rawBody.starts_with("n=" + std::to_string(i + 3) + "x")) << i;
        EXPECT_EQ(log[i].rawBody.size(), 16u * 1024) << i;
    }
}

// A wrong password and an unknown staff number both answer 2001, and a missing password answers
// 1400. The last login, under a new key, reports loginCount 2: the failed attempts are not
// counted, only the good case before it.
TEST_F(Protocol, LoginChecksStaffNumberAndPassword) {
    const struct {
        Json params;
        int code;
    } cases[] = {
        {goodLogin, 0},
        {{{"loginType", 104}, {"staffNo", "10086"}, {"password", "654321"}}, 2001},
        {{{"loginType", 104}, {"staffNo", "99999"}, {"password", "123456"}}, 2001},
        {{{"loginType", 104}, {"staffNo", "10086"}}, 1400},
    };
    ConnectKey key = client->getkey();
    for (const auto& c : cases)
        EXPECT_EQ(codeOf(client->get(Client::signedCall("property.login.doLogin", c.params, key))), c.code)
            << c.params;

    auto again = client->get(Client::signedCall("property.login.doLogin", goodLogin, client->getkey()));
    EXPECT_EQ(again["data"]["loginCount"], 2);
    EXPECT_NE(again["data"]["accessToken"], "");
}

// A missing or unknown token answers 1104. Logging out ends only that token, so the other
// steward's token keeps working until revokeTokens ends it too. Each upload-token call is signed
// with a new key.
TEST_F(Protocol, SignedInMethodsNeedALiveAccessToken) {
    ConnectKey key = client->getkey();
    auto getToken = [&](const Json& params) {
        return client->get(Client::signedCall("base.QiniuService.getToken", params, client->getkey()));
    };
    const std::string token = client->signIn(key);
    const std::string other = client->signIn(key, "10010", "654321");

    EXPECT_EQ(codeOf(getToken(Json::object())), 1104);
    EXPECT_EQ(codeOf(getToken({{"accessToken", "bogus"}})), 1104);
    auto granted = getToken({{"accessToken", token}});
    EXPECT_EQ(codeOf(granted), 0);
    EXPECT_NE(granted["data"]["infos"].value("uploadToken", ""), "");

    EXPECT_EQ(
        codeOf(client->get(Client::signedCall("property.login.doLogout", {{"accessToken", token}}, key))), 0);
    EXPECT_EQ(codeOf(getToken({{"accessToken", token}})), 1104);
    EXPECT_EQ(codeOf(getToken({{"accessToken", other}})), 0);
    server().revokeTokens();
    auto revoked = getToken({{"accessToken", other}});
    EXPECT_EQ(codeOf(revoked), 1104);
    EXPECT_EQ(revoked["msg_cn"], "未登录");
}

// Requests the server cannot read still get HTTP 200 with a JSON code. 1404 is for an unknown
// method. 1400 is for no method, a bad percent escape, a body method that differs from the URL's,
// and a JSON or multipart body.
TEST_F(Protocol, MalformedRequestsGetAJsonError) {
    const struct {
        const char* verb;
        const char* target;
        const char* contentType;
        const char* body;
        int code;
    } cases[] = {
        {"GET", "/app.do", nullptr, nullptr, 1400},
        {"GET", "/app.do?params=%7B%7D", nullptr, nullptr, 1400},
        {"GET", "/app.do?method=no.such.method", nullptr, nullptr, 1404},
        {"GET", "/app.do?method=property.login.doLogin&params=%E", nullptr, nullptr, 1400},
        {"POST", "/app.do?method=property.login.doLogin", "application/x-www-form-urlencoded",
         "method=property.login.doLogout", 1400},
        {"POST", "/app.do?method=property.login.doLogin", "application/x-www-form-urlencoded", "params=%zz",
         1400},
        {"POST", "/app.do?method=property.login.doLogin", "application/json", R"({"params":{}})", 1400},
        {"POST", "/app.do?method=property.login.doLogin", "multipart/form-data; boundary=b",
         "--b\r\nContent-Disposition: form-data; name=\"params\"\r\n\r\n{}\r\n--b--\r\n", 1400},
    };
    for (const auto& c : cases) {
        auto res = std::string(c.verb) == "GET" ? client->http.Get(c.target)
                                                : client->http.Post(c.target, c.body, c.contentType);
        ASSERT_TRUE(res) << c.target;
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(codeOf(platform::parseJson(res->body).value_or(nullptr)), c.code)
            << c.target << " " << res->body;
    }

    ConnectKey key = client->getkey();
    // Params that are an array, broken JSON or a quoted string are refused with 1400. Re-signing
    // keeps the signature check from refusing them first.
    for (const char* params : {"[1,2]", "{not json", "\"text\""}) {
        Fields fields = Client::signedCall("property.login.doLogin", goodLogin, key);
        fields["params"] = params;
        fields["sign"] = devserver_test::signFields(fields, key.secret);
        EXPECT_EQ(codeOf(client->get(fields)), 1400) << params;
    }
    // A staffNo given as an array rather than text is also refused with 1400.
    Fields wrongType =
        Client::signedCall("property.login.doLogin", {{"staffNo", {1, 2}}, {"password", "x"}}, key);
    EXPECT_EQ(codeOf(client->get(wrongType)), 1400);
}

TEST_F(Protocol, HooksAnswerTheNextRequestOfTheirMethodOnce) {
    const struct {
        const char* what;
        devserver::Hook hook;
        int status;
        std::string contentType;
        std::string body;
    } cases[] = {
        {"code", devserver::Hook::answer(1000, "未登录"), 200, "application/json;charset=UTF-8",
         R"({"code":1000,"data":{},"msg_cn":"未登录"})"},
        {"status", devserver::Hook::raw(502, "text/html", "<html>bad gateway</html>"), 502, "text/html",
         "<html>bad gateway</html>"},
        {"content type", devserver::Hook::raw(200, "text/plain", R"({"code":0})"), 200, "text/plain",
         R"({"code":0})"},
        {"body", devserver::Hook::raw(200, "application/json;charset=UTF-8", "{truncated"), 200,
         "application/json;charset=UTF-8", "{truncated"},
    };
    // Unsigned requests, so a normal answer is 1101: hooks come before the signature check.
    const Fields login = Client::unsignedCall("property.login.doLogin", goodLogin);
    // Each hook answers the next doLogin once, with exactly its status, content type and body. The
    // unsigned login after it falls back to 1101. The getToken hook set each round is what lets
    // the unsigned getToken call answer 0.
    for (const auto& c : cases) {
        server().hookNext("property.login.doLogin", c.hook);
        server().hookNext("base.QiniuService.getToken", devserver::Hook::answer(0, "成功"));
        auto res = client->send("GET", login);
        ASSERT_TRUE(res) << c.what;
        EXPECT_EQ(res->status, c.status) << c.what;
        EXPECT_EQ(res->get_header_value("Content-Type"), c.contentType) << c.what;
        EXPECT_EQ(res->body, c.body) << c.what;
        EXPECT_EQ(codeOf(client->get(login)), 1101) << c.what;
        EXPECT_EQ(codeOf(client->get(Client::unsignedCall("base.QiniuService.getToken"))), 0) << c.what;
    }

    // Two hooks set on one method are used in the order they were set. After that, normal handling
    // returns.
    server().hookNext("property.login.doLogin", devserver::Hook::answer(1104, "未登录"));
    server().hookNext("property.login.doLogin", devserver::Hook::answer(2001, "账号或密码错误"));
    EXPECT_EQ(codeOf(client->get(login)), 1104);
    EXPECT_EQ(codeOf(client->get(login)), 2001);
    EXPECT_EQ(codeOf(client->get(login)), 1101);
}

// A dropped connection gives the client no response, and the log entry for it holds no code.
// issuedKeys of 1 after the retry shows that the dropped request issued no key.
TEST_F(Protocol, HookDropsTheConnectionOnce) {
    const Fields getkey = Client::unsignedCall("account.authority.getkey");
    server().hookNext("account.authority.getkey", devserver::Hook::dropped());
    auto dropped = client->send("POST", getkey);
    EXPECT_FALSE(dropped);
    EXPECT_FALSE(server().requestLog().back().code);
    EXPECT_EQ(codeOf(client->call("POST", getkey)), 0);
    EXPECT_EQ(server().issuedKeys(), 1u);
}

// The hook holds the answer for 30 s, while this client waits only 0.3 s, so its send fails. The
// main client's call after it is answered because the hook is used up.
TEST_F(Protocol, HookDelaysTheAnswerOnce) {
    const Fields getkey = Client::unsignedCall("account.authority.getkey");
    server().hookNext("account.authority.getkey", devserver::Hook::delayed(30s));
    Client impatient{*dev};
    impatient.http.set_read_timeout(0, 300'000);
    EXPECT_FALSE(impatient.send("GET", getkey));
    EXPECT_EQ(codeOf(client->get(getkey)), 0);
}

TEST_F(Protocol, AHeldAnswerWaitsForTheRelease) {
    const Fields getkey = Client::unsignedCall("account.authority.getkey");
    server().hookNext("account.authority.getkey", devserver::Hook::heldBack());
    auto answer = std::async(std::launch::async, [&] { return codeOf(client->get(getkey)); });
    // The loop waits until the server reports the answer as held, and fails the test if the async
    // call finishes before that.
    while (server().answersHeld() == 0)
        ASSERT_NE(answer.wait_for(10ms), std::future_status::ready) << "answered while held";
    EXPECT_NE(answer.wait_for(0s), std::future_status::ready);
    server().releaseHeld();
    EXPECT_EQ(answer.get(), 0);
    EXPECT_EQ(server().answersHeld(), 0u);

    // Released before the request came: it is not held at all.
    server().hookNext("account.authority.getkey", devserver::Hook::heldBack());
    server().releaseHeld();
    Client prompt{*dev};
    // With a 30 s read timeout, an answer that is wrongly held fails the call instead of hanging
    // the test.
    prompt.http.set_read_timeout(30, 0);
    EXPECT_EQ(codeOf(prompt.get(getkey)), 0);
}

} // namespace
