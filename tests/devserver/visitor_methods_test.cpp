// Visitors on the stand-in server: what a scanned code parses to, a registration that changes the
// pass's status and heads the history, the refusals, and the authorisation records.
#include "tests/devserver/client.h"

#include <gtest/gtest.h>

using devserver_test::Client;
using devserver_test::codeOf;
using devserver_test::ConnectKey;
using platform::Json;

namespace {

class VisitorMethods : public devserver_test::SignedInTest {
  protected:
    // Reads the first page of up to ten rows and renders each as name:status, so order and status
    // changes show in one comparison.
    std::vector<std::string> historyNames() {
        auto reply = call("property.steward.visitorAuthService.visitorHistory",
                          {{"pageIndex", "1"}, {"pageSize", 10}});
        EXPECT_EQ(codeOf(reply), 0) << reply;
        std::vector<std::string> names;
        for (const auto& row : reply["data"]["infos"])
            names.push_back(row["visitorName"].get<std::string>() + ":" +
                            row["statusEnum"].get<std::string>());
        return names;
    }
};

} // namespace

TEST_F(VisitorMethods, ScannedCodesParseToARegistrationALinkAPageCodeOrNothing) {
    struct Row {
        std::string code;
        int replyCode;
        std::string command, h5Url, params;
    };
    // A visitor pass, a link to this server's own h5 page, a browser link, a page code, and text
    // that matches nothing and gets 3001; for replies with code 0 all three fields are compared,
    // empty where they do not apply.
    const Row rows[] = {
        {"VP7001-3F9A2C", 0, "V0007", "", R"({"key1":7001})"},
        {"http://" + dev->host() + "/h5/links.html", 0, "", "http://" + dev->host() + "/h5/links.html", ""},
        {"vuvar-browser-link", 0, "T80001", "www.example.com/visit", ""},
        {"vuvar-page-complaints", 0, "A0010", "", ""},
        {"nonsense", 3001, "", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        auto reply = call("property.qrCode.parse", {{"qrCode", row.code}});
        ASSERT_EQ(codeOf(reply), row.replyCode) << reply;
        if (row.replyCode) continue;
        EXPECT_EQ(reply["data"]["command"], row.command);
        EXPECT_EQ(reply["data"]["h5Url"], row.h5Url);
        EXPECT_EQ(reply["data"]["params"], row.params);
    }
}

TEST_F(VisitorMethods, ARegistrationMarksThePassAndHeadsTheHistoryOnce) {
    auto info = call("property.steward.visitorAuthService.visitorInfo", {{"key1", 7001}});
    ASSERT_EQ(codeOf(info), 0) << info;
    EXPECT_EQ(info["data"]["visitor"]["authorizerName"], "李阿姨");
    EXPECT_EQ(historyNames(), (std::vector<std::string>{"周杰:4", "吴敏:3"}));
    // Registering pass 7001 puts its visitor first, with status 2, ahead of the earlier rows.
    EXPECT_EQ(codeOf(call("property.steward.visitorAuthService.register", {{"visitorId", 7001}})), 0);
    EXPECT_EQ(historyNames(), (std::vector<std::string>{"张小明:2", "周杰:4", "吴敏:3"}));
    auto pass = call("property.visitorAuth.getVisitorAuth", {{"id", 7001}});
    EXPECT_EQ(pass["data"]["visitorAuth"]["statusEnum"], "2");
    // Registered, expired or unknown passes are refused with code 1.
    for (int id : {7001, 7003, 9999})
        EXPECT_EQ(codeOf(call("property.steward.visitorAuthService.register", {{"visitorId", id}})), 1) << id;
    // Refused registrations add no row to the history.
    EXPECT_EQ(historyNames().size(), 3u);
    // An unknown pass id in visitorInfo gets 3002.
    EXPECT_EQ(codeOf(call("property.steward.visitorAuthService.visitorInfo", {{"key1", 9999}})), 3002);
}

TEST_F(VisitorMethods, TheAuthorisationRecordsComeInPages) {
    // With a page size of 2 the first page starts at id 7001 and the second holds the one record
    // left, three records in all.
    auto reply = call("property.visitorAuth.queryVisitorAuth", {{"pageIndex", "1"}, {"pageSize", 2}});
    ASSERT_EQ(codeOf(reply), 0) << reply;
    ASSERT_EQ(reply["data"]["infos"].size(), 2u);
    EXPECT_EQ(reply["data"]["infos"][0]["id"], 7001);
    reply = call("property.visitorAuth.queryVisitorAuth", {{"pageIndex", "2"}, {"pageSize", 2}});
    ASSERT_EQ(reply["data"]["infos"].size(), 1u);
    auto pass = call("property.visitorAuth.getVisitorAuth", {{"id", 7002}});
    EXPECT_EQ(pass["data"]["visitorAuth"]["visitRecords"].size(), 2u);
}
