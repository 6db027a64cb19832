#pragma once
// Talking to the stand-in server the way the app does, for tests of screens that need a
// signed-in steward: one request through the request layer, and the sign-in itself.
#include "core/AuthorityConnect.h"
#include "core/KZQAPIUrl.h"
#include "core/KZQRule.h"
#include "core/RequestManager.h"
#include "core/RunSession.h"
#include "platform/foundation/RunLoop.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <string>

namespace support {

// Sends one request and waits for its reply; true when the server answered code 0 (data then
// holds the reply's data).
inline bool callServer(std::int32_t type, const std::string& url, const platform::Json& params,
                       platform::Json& data) {
    bool ok = false, done = false;
    vuvar::RequestManager::create(type, url, params,
                                  {.success =
                                       [&](const platform::Json& d, const vuvar::Message&) {
                                           ok = done = true;
                                           data = d;
                                       },
                                   .dataError = [&](std::int64_t, const vuvar::Message&) { done = true; },
                                   .netError = [&](const platform::HttpError&) { done = true; }})
        ->startRequest();
    EXPECT_TRUE(waitUntil([&] { return done; }, "the reply to " + url));
    return ok;
}

// A connect key and the access token of the fixture steward 10086 (uid 20001), held for the run,
// and the uid stored as the sign-in stores it (the alias of the push tags).
inline void signInAsSteward() {
    using namespace vuvar;
    platform::Json data;
    ASSERT_TRUE(callServer(RequestManager::GET, KZQAPIUrl::urlForAutorityConnectInfo(),
                           platform::Json::object(), data));
    RunSession::shared().setConnectInfo(
        std::make_shared<AuthorityConnect>(platform::fromJson<AuthorityConnect>(data)));
    platform::Json login{{"loginType", 104}, {"staffNo", "10086"}, {"password", "123456"}};
    ASSERT_TRUE(callServer(RequestManager::POST, KZQAPIUrl::urlForMainLogin(), login, data));
    RunSession::shared().setAccessToken(data.at("accessToken").get<std::string>());
    KZQRule::setUid(data.at("uid").get<std::string>());
}

} // namespace support
