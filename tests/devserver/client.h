#pragma once
// A test client that speaks the service protocol the way the app does, written from the protocol
// rules alone (it shares no signing code with the server).
#include "platform/foundation/Digest.h"
#include "platform/foundation/Json.h"
#include "tests/support/DevServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace devserver_test {

using Fields = std::map<std::string, std::string>;

struct ConnectKey {
    std::string key;
    std::string secret;
    // The local clock minus the server's when the key arrived: requests are stamped with the
    // server's time, as the app stamps them.
    std::int64_t clockDelta = 0;
};

// The real clock, seconds since the epoch (the server's clock is this plus its offset).
inline std::int64_t realNow() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

inline std::string escape(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

inline std::string encodeForm(const Fields& fields) {
    std::string out;
    for (const auto& [name, value] : fields)
        out += (out.empty() ? "" : "&") + escape(name) + "=" + escape(value);
    return out;
}

// Compact JSON with sorted keys and every "/" written "\/".
inline std::string paramsText(const platform::Json& params) {
    std::string text;
    for (char c : params.dump()) {
        if (c == '/') text += '\\';
        text += c;
    }
    return text;
}

// The six signed fields in their fixed order, then the secret; MD5 in lower-case hex.
inline std::string signFields(const Fields& fields, const std::string& secret) {
    std::string text;
    for (const char* name : {"appInfo", "method", "params", "session_key", "timestamp", "ver"})
        if (auto it = fields.find(name); it != fields.end())
            text += (text.empty() ? "" : "&") + it->first + "=" + it->second;
    return platform::md5Hex(text + secret);
}

inline int codeOf(const platform::Json& reply) {
    return reply.is_object() && reply.contains("code") ? reply["code"].get<int>() : -1;
}

class Client {
  public:
    explicit Client(support::DevServer& server) : http(server.host()) {}

    // The fields the app sends for a signed call, stamped with the server's time now (or that
    // time moved by `timeShift` seconds).
    static Fields signedCall(const std::string& method, const platform::Json& params, const ConnectKey& key,
                             std::int64_t timeShift = 0) {
        Fields f{{"appInfo", "com.vuvar.steward_iOS_1.0.0"},
                 {"method", method},
                 {"params", paramsText(params)},
                 {"session_key", key.key},
                 {"timestamp", std::to_string(realNow() - key.clockDelta + timeShift)},
                 {"ver", "1.0"}};
        f["sign"] = signFields(f, key.secret);
        return f;
    }
    // The fields the app sends while it holds no connect key.
    static Fields unsignedCall(const std::string& method,
                               const platform::Json& params = platform::Json::object()) {
        return {{"method", method}, {"params", paramsText(params)}};
    }

    httplib::Result send(const std::string& verb, const Fields& fields) {
        if (verb == "GET") return http.Get("/app.do?" + encodeForm(fields));
        auto method = fields.count("method") ? fields.at("method") : std::string();
        return http.Post("/app.do?method=" + escape(method), encodeForm(fields),
                         "application/x-www-form-urlencoded");
    }

    // The reply envelope; null when the answer is not a JSON reply.
    platform::Json call(const std::string& verb, const Fields& fields) {
        auto res = send(verb, fields);
        if (!res || res->status != 200 ||
            res->get_header_value("Content-Type") != "application/json;charset=UTF-8")
            return nullptr;
        return platform::parseJson(res->body).value_or(nullptr);
    }
    platform::Json get(const Fields& fields) { return call("GET", fields); }

    ConnectKey getkey() {
        auto reply = get(unsignedCall("account.authority.getkey"));
        const std::int64_t serverTime = reply["data"].value("timestamp", std::int64_t{0});
        return {reply["data"].value("session_key", ""), reply["data"].value("session_secret", ""),
                serverTime ? realNow() - serverTime : 0};
    }

    // A signed call sent as the app sends it: answered 1101 (its key has expired, or the very same
    // call was answered already), it is signed anew with a new key and sent once more.
    platform::Json callAsApp(const std::string& verb, const std::string& method, const platform::Json& params,
                             ConnectKey& key) {
        auto reply = call(verb, signedCall(method, params, key));
        if (codeOf(reply) != 1101) return reply;
        key = getkey();
        return call(verb, signedCall(method, params, key));
    }

    // The access token of a signed-in steward.
    std::string signIn(ConnectKey key, const std::string& staffNo = "10086",
                       const std::string& password = "123456") {
        auto reply = callAsApp("GET", "property.login.doLogin",
                               {{"loginType", 104}, {"staffNo", staffNo}, {"password", password}}, key);
        return reply["data"].value("accessToken", "");
    }

    httplib::Client http;
};

// A fresh stand-in server before each test and a client of it that holds, as the fixture asks,
// nothing, a connect key, or that and the access token of the fixture steward. The server's own
// tests keep no state of the app's: they need none of the app's fixtures.
class ServerTest : public ::testing::Test {
  protected:
    enum class Holds { nothing, key, token };
    explicit ServerTest(Holds holds = Holds::nothing) : m_holds(holds) {}

    void SetUp() override { serve(); }

    // Starts a fresh server (in place of the one running) serving the fixture folder given, the
    // project's when empty, or with the options given.
    void serve(const std::filesystem::path& dataDir = {}) {
        devserver::Options options;
        if (!dataDir.empty()) options.dataDir = dataDir.string();
        serve(options);
    }
    void serve(const devserver::Options& options) {
        dev = support::DevServer::start(options);
        client = std::make_unique<Client>(*dev);
        if (m_holds == Holds::nothing) return;
        key = client->getkey();
        if (m_holds == Holds::token) token = client->signIn(key);
    }
    devserver::Server& server() { return dev->server(); }

    // A signed method sent as the app sends it, with the access token once there is one.
    platform::Json call(const std::string& method, platform::Json params, const std::string& verb = "GET") {
        if (!token.empty()) params["accessToken"] = token;
        return client->callAsApp(verb, method, params, key);
    }

    std::unique_ptr<support::DevServer> dev;
    std::unique_ptr<Client> client;
    ConnectKey key;
    std::string token;

  private:
    Holds m_holds;
};

// A fresh server with the fixture steward signed in; call() sends a signed method with the token.
class SignedInTest : public ServerTest {
  protected:
    SignedInTest() : ServerTest(Holds::token) {}
};

} // namespace devserver_test
