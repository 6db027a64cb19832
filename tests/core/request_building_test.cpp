/*
 * Checks how RequestManager turns a method URL and a JSON parameter object into both a GET query
 * string and a POST form, and how both are signed. With no key held, only method and params go
 * out. Once holdKey has installed a key, appInfo, ver, timestamp, session_key and sign join them.
 * The sign is the MD5 of the parts sorted by name, with params as raw JSON and S appended. The
 * params JSON is written with sorted keys and escaped slashes, and RunSession's access token is
 * put in; the signer and sortParamsJson are also checked on their own.
 */
#include "tests/support/app/CoreTest.h"

#include "core/QuorvelAppSignatureMd5.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/LogCapture.h"
#include "platform/net/UrlCodec.h"

#include <cmath>
#include <map>

using namespace vuvar;
using platform::Json;
using vuvar::test::CoreTest;

namespace {

// Host set as the root domain in SetUp; kLoginUrl is built on it.
const std::string kHost = "api.test.example";
// The appInfo value expected in every signed query, form and signing text.
const std::string kAppInfo = "com.vuvar.steward_iOS_1.0.0";
// Already carries a method query, so the built URL continues with & rather than starting a new
// query.
const std::string kLoginUrl = "http://api.test.example/app.do?method=property.login.doLogin";

// Copies the form into a map so tests can look fields up by name regardless of order; a repeated
// key would keep only its last value.
std::map<std::string, std::string> formOf(const RequestManager& r) {
    std::map<std::string, std::string> m;
    for (auto& [k, v] : r.postParameters())
        m[k] = v;
    return m;
}

} // namespace

class RequestBuilding : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        // Points the URL service at kHost before every test so built URLs match kLoginUrl.
        KZQAPIUrl::sharedInstance().setRootDomain(kHost);
    }
    // Creates the request, then separately builds the query URL from the same inputs and keeps it
    // in builtUrl for inspection.
    std::shared_ptr<RequestManager> build(std::int32_t type, const Json& params) {
        auto r = RequestManager::create(type, kLoginUrl, params, {});
        builtUrl = r->buildParamsUrl(type, kLoginUrl, params);
        return r;
    }
    std::string builtUrl;
};

TEST_F(RequestBuilding, WithoutKeyTheQueryIsMethodAndParamsOnly) {
    auto r = build(RequestManager::GET, Json::object());
    // With no key, the empty object {} is percent-encoded as %7B%7D and is the only field added to
    // the URL.
    EXPECT_EQ(builtUrl, kLoginUrl + "&params=%7B%7D");
    EXPECT_EQ(formOf(*r),
              (std::map<std::string, std::string>{{"method", "property.login.doLogin"}, {"params", "{}"}}));
}

TEST_F(RequestBuilding, WithKeyTheQueryIsSignedInItsOrder) {
    // The expected timestamp 1765000000, session K, ver 1.0 and trailing S all come from the key
    // held from here on.
    holdKey();
    auto r = build(RequestManager::GET, Json{{"path", "a/b"}});
    // The slash is escaped as \/ in the params JSON, both in the form and in the signing text.
    const std::string json = R"({"path":"a\/b"})";
    // The signing text puts the parts in name order (appInfo, method, params, session_key,
    // timestamp, ver), keeps params as raw JSON and appends S with no separator.
    const std::string signing = "appInfo=" + kAppInfo + "&method=property.login.doLogin&params=" + json +
                                "&session_key=K&timestamp=1765000000&ver=1.0" + "S";
    const std::string sign = platform::md5Hex(signing);
    // The query uses a different order from the signing text: appInfo, ver, timestamp,
    // session_key, sign, and params last, percent-encoded.
    EXPECT_EQ(builtUrl, kLoginUrl + "&appInfo=" + kAppInfo +
                            "&ver=1.0&timestamp=1765000000&session_key=K&sign=" + sign +
                            "&params=%7B%22path%22%3A%22a%5C%2Fb%22%7D");
    const std::vector<std::pair<std::string, std::string>> expectedForm = {
        {"method", "property.login.doLogin"},
        {"appInfo", kAppInfo},
        {"ver", "1.0"},
        {"timestamp", "1765000000"},
        {"session_key", "K"},
        {"sign", sign},
        {"params", json}};
    // Compared as an ordered list: the form starts with method, then follows the query's order
    // with params unescaped.
    EXPECT_EQ(r->postParameters(), expectedForm);
}

TEST_F(RequestBuilding, ParamsJsonAndSignatureTable) {
    struct Case {
        const char* name;
        Json params;
        std::optional<std::string> token;
        bool key;
        std::string json;
    };
    const Case cases[] = {
        {"empty, no token", Json::object(), std::nullopt, true, "{}"},
        {"sorted with token", Json{{"pageSize", "10"}, {"communityId", 5}}, "T", true,
         R"({"accessToken":"T","communityId":5,"pageSize":"10"})"},
        {"slashes", Json{{"p", "a/b/c"}}, std::nullopt, true, R"({"p":"a\/b\/c"})"},
        {"amp and equals", Json{{"q", "x&y=z"}}, std::nullopt, true, R"({"q":"x&y=z"})"},
        {"non-ascii", Json{{"name", "王 管家"}}, "T", false, R"({"accessToken":"T","name":"王 管家"})"},
        {"control characters", Json{{"c", "\x01\x7f\t\n\r\b\f\"\\"}}, std::nullopt, true,
         "{\"c\":\"\\u0001\x7f\\t\\n\\r\\b\\f\\\"\\\\\"}"},
        {"nested", Json{{"b", {{"z", 1}, {"a", Json::array({{{"y", 2}, {"x", "/"}}})}}}}, std::nullopt, true,
         R"({"b":{"a":[{"x":"\/","y":2}],"z":1}})"},
        {"upper before lower", Json{{"b", 1}, {"B", 2}, {"a", 3}}, std::nullopt, false,
         R"({"B":2,"a":3,"b":1})"},
        {"caller token replaced", Json{{"accessToken", "mine"}}, "T", true, R"({"accessToken":"T"})"},
        {"caller token kept", Json{{"accessToken", "mine"}}, std::nullopt, true, R"({"accessToken":"mine"})"},
        {"big integer", Json{{"id", 9007199254740993LL}}, std::nullopt, true, R"({"id":9007199254740993})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a reset session, so the token and key are only what this case
        // sets.
        RunSession::shared().reset();
        RunSession::shared().setAccessToken(c.token);
        if (c.key) holdKey();
        auto r = build(RequestManager::POST, c.params);
        auto form = formOf(*r);
        EXPECT_EQ(form["params"], c.json);
        // The GET query carries the same JSON, escaped.
        auto at = builtUrl.find("&params=");
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(platform::percentUnescape(builtUrl.substr(at + 8)), c.json);
        if (c.key) {
            // The signing text is rebuilt from the case's JSON in the same name order as the
            // earlier test.
            std::string signing = "appInfo=" + kAppInfo + "&method=property.login.doLogin&params=" + c.json +
                                  "&session_key=K&timestamp=1765000000&ver=1.0S";
            EXPECT_EQ(form["sign"], platform::md5Hex(signing));
        } else {
            // Without a key, neither the form nor the query carries a sign.
            EXPECT_EQ(form.count("sign"), 0u);
            EXPECT_EQ(builtUrl.find("sign="), std::string::npos);
        }
    }
}

TEST_F(RequestBuilding, TimestampFollowsTheServerClockWithoutFraction) {
    // Builds its own key instead of holdKey, with a server timestamp 1000.4 seconds ahead of the
    // test clock.
    auto key = std::make_shared<AuthorityConnect>();
    key->ver = "1";
    key->session_key = "K";
    key->session_secret = "S";
    key->setTimestamp(clock->now() + 1000.4);
    RunSession::shared().setConnectInfo(key);
    // If the clock starts at the 1765000000 the other tests sign with, 1000.4 plus 10.3 reaches
    // 1765001010.7, which is sent as 1765001011.
    platform::RunLoop::main().advance(platform::Duration(10.3));
    auto r = build(RequestManager::GET, Json::object());
    EXPECT_EQ(formOf(*r)["timestamp"], "1765001011");
}

TEST_F(RequestBuilding, UnwritableParamsGoWithoutParamsAndLogOnce) {
    holdKey();
    platform::LogCapture log;
    // NaN has no JSON form, so the params part is left out of both the URL and the form.
    auto r = build(RequestManager::GET, Json{{"bad", std::nan("")}});
    EXPECT_EQ(builtUrl.find("params"), std::string::npos);
    EXPECT_EQ(formOf(*r).count("params"), 0u);
    // The sign is still made, over the remaining parts with no params entry.
    EXPECT_EQ(formOf(*r)["sign"],
              platform::md5Hex("appInfo=" + kAppInfo +
                               "&method=property.login.doLogin&session_key=K&timestamp=1765000000&ver=1.0S"));
    // The failure is logged exactly once over the whole build.
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(RequestBuilding, SignerSortsPartsNumericallyAndDecodesParams) {
    // Parts whose keys share a prefix sort by the numeric value of their digit runs.
    std::string text = "k10=a&k9=b&params=" + platform::base64Encode("{\"x\":\"&\"}");
    // k9 sorts before k10 because their digit runs are compared as the numbers 9 and 10, not as
    // text.
    EXPECT_EQ(QuorvelAppSignatureMd5::sign_andQueryString("Z", text),
              platform::md5Hex("k9=b&k10=a&params={\"x\":\"&\"}Z"));
    // A missing query string gives an empty string.
    EXPECT_EQ(QuorvelAppSignatureMd5::sign_andQueryString("Z", std::nullopt), "");
}

TEST_F(RequestBuilding, SortParamsJsonRewritesOrGivesNothing) {
    // Whitespace and newlines are dropped and object keys sorted, while array order is kept.
    EXPECT_EQ(RequestManager::sortParamsJson(std::string("{ \"b\" : 1,\n \"a\" : [2, 1] }")),
              R"({"a":[2,1],"b":1})");
    // Unparseable text and a missing string both give no value.
    EXPECT_FALSE(RequestManager::sortParamsJson(std::string("{oops")));
    EXPECT_FALSE(RequestManager::sortParamsJson(std::nullopt));
}
