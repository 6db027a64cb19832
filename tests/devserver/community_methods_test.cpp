// The steward's communities and the choice of the default one.
#include "tests/devserver/client.h"

#include <gtest/gtest.h>

using devserver_test::Client;
using devserver_test::codeOf;
using devserver_test::ConnectKey;
using platform::Json;

namespace {

const char* kList = "property.steward.communityService.getCommunities";
const char* kSetDefault = "property.steward.staffService.updateDefaultCommunity";

// Holds a connect key but no token, so each test signs in its own steward and puts that token in
// the params itself, since call() adds none while the fixture's token stays empty.
class CommunityMethods : public devserver_test::ServerTest {
  protected:
    CommunityMethods() : ServerTest(Holds::key) {}
};

// Keeps the rows' order, so the test also checks the order of the list; at() throws on a row
// without communityId.
std::vector<std::int64_t> idsOf(const Json& infos) {
    std::vector<std::int64_t> ids;
    for (const auto& row : infos)
        ids.push_back(row.at("communityId").get<std::int64_t>());
    return ids;
}

} // namespace

TEST_F(CommunityMethods, EachStewardGetsTheirOwnCommunitiesInOnePage) {
    struct Case {
        const char* staffNo;
        const char* password;
        std::vector<std::int64_t> ids;
    };
    // A pageSize of 99999 asks for every community in one page.
    for (const auto& c : {Case{"10086", "123456", {3001, 3002, 3003}}, Case{"10010", "654321", {3002}}}) {
        SCOPED_TRACE(c.staffNo);
        auto token = client->signIn(key, c.staffNo, c.password);
        auto reply = call(kList, {{"accessToken", token}, {"pageIndex", "1"}, {"pageSize", 99999}});
        ASSERT_EQ(codeOf(reply), 0) << reply;
        const auto& infos = reply["data"]["infos"];
        EXPECT_EQ(idsOf(infos), c.ids);
        for (const auto& row : infos) {
            EXPECT_TRUE(row["communityName"].is_string());
            EXPECT_TRUE(row["shortName"].is_string());
        }
    }
    // Without an access token the list is refused with 1104.
    EXPECT_EQ(codeOf(call(kList, Json::object())), 1104);
}

TEST_F(CommunityMethods, OnlyAnOwnCommunityBecomesTheDefault) {
    auto token = client->signIn(key);
    struct Case {
        Json communityId;
        int code;
    };
    // Steward 10086 owns 3001 to 3003, so 4999 fails as foreign; "3002" fails only because it is a
    // string.
    for (const auto& c :
         {Case{3003, 0}, Case{3001, 0}, Case{4999, 1400}, Case{"3002", 1400}, Case{nullptr, 1400}}) {
        SCOPED_TRACE(c.communityId.dump());
        Json params{{"accessToken", token}};
        // The null case leaves communityId out rather than sending null.
        if (!c.communityId.is_null()) params["communityId"] = c.communityId;
        EXPECT_EQ(codeOf(call(kSetDefault, params)), c.code);
    }
    EXPECT_EQ(codeOf(call(kSetDefault, {{"communityId", 3001}})), 1104);
}
