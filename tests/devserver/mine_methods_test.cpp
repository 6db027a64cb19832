// The steward's own page: each steward gets their own record, the portrait points back at the
// server, and only a signed-in steward is answered.
#include "tests/devserver/client.h"

#include <gtest/gtest.h>

using devserver_test::Client;
using devserver_test::codeOf;
using devserver_test::ConnectKey;
using platform::Json;

namespace {

const char* kHomePage = "property.myHomePageService.homePage";

// The fixture builds on ServerTest rather than SignedInTest, so each case signs its own steward in
// using the fixture's key.
class MineMethods : public devserver_test::ServerTest {
  protected:
    MineMethods() : ServerTest(Holds::key) {}
    // Every call goes to the home-page method by POST with exactly the given params.
    Json call(const Json& params) { return ServerTest::call(kHomePage, params, "POST"); }
};

} // namespace

// Two stewards, signed in one after the other, each get their own staff number and tezid. The
// first has a balance of 12345 and a portrait. The second's record has neither, so balance is read
// with 0 as the default and portrait must be absent. Without a token the method answers 1104.
TEST_F(MineMethods, EachStewardGetsTheirOwnRecord) {
    struct Case {
        const char* staffNo;
        const char* password;
        const char* tezid;
        std::int64_t balance; // 0 when the record has none
        bool portrait;
    };
    for (const auto& c :
         {Case{"10086", "123456", "880001", 12345, true}, Case{"10010", "654321", "880002", 0, false}}) {
        SCOPED_TRACE(c.staffNo);
        auto token = client->signIn(key, c.staffNo, c.password);
        auto reply = call({{"accessToken", token}});
        ASSERT_EQ(codeOf(reply), 0) << reply;
        const Json& data = reply["data"];
        EXPECT_EQ(data.value("staffNo", ""), c.staffNo);
        EXPECT_EQ(data.value("tezid", ""), c.tezid);
        EXPECT_EQ(data.value("balance", std::int64_t{0}), c.balance);
        EXPECT_TRUE(data["positionName"].is_string());
        EXPECT_TRUE(data["mobile"].is_string());
        if (c.portrait) {
            EXPECT_EQ(data.value("portrait", ""), "http://" + dev->host() + "/pictures/avatar.png");
        } else {
            EXPECT_FALSE(data.contains("portrait"));
        }
    }
    EXPECT_EQ(codeOf(call(Json::object())), 1104) << "no token, no page";
}
