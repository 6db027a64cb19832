// The home page's methods: the home data and statistics follow the steward's default community,
// the modules come in pages, and a saved choice of functions shows in the next list and home data.
#include "tests/devserver/client.h"

#include <gtest/gtest.h>

using devserver_test::Client;
using devserver_test::codeOf;
using devserver_test::ConnectKey;
using platform::Json;

namespace {

// Method names used by the home tests. kHomeSetDefault changes the steward's default community,
// and both kHome and kStatistics follow that change.
const char* kHome = "property.homePageService.getHomePageData";
const char* kStatistics = "property.statisticService.statisticInfo";
const char* kModule = "property.homePageService.findByModuleCode";
const char* kSave = "property.homePageService.saveCustomConf";
const char* kHomeSetDefault = "property.steward.staffService.updateDefaultCommunity";

class HomeMethods : public devserver_test::SignedInTest {
  protected:
    // Returns the reply's data member. When the code isn't 0 it records a failure but still
    // returns, so later checks report on whatever came back.
    Json data(const std::string& method, Json params) {
        auto reply = call(method, std::move(params));
        EXPECT_EQ(codeOf(reply), 0) << reply;
        return reply["data"];
    }
    // Lists the funcCode of each function in order, so the tests can compare the order the home
    // page shows.
    std::vector<std::string> codes(const Json& functions) {
        std::vector<std::string> out;
        for (const auto& function : functions)
            out.push_back(function["funcCode"].get<std::string>());
        return out;
    }
    // The home data call with the iconSize and appId the tests always send.
    Json home() { return data(kHome, {{"iconSize", 2}, {"appId", 2}}); }
};

} // namespace

// Community 3001 is the default after sign-in, with five chosen functions and two adverts. After
// switching to 3002, the statistics show that community's figures. A figure it has no value for,
// buildlArea, is left out rather than sent empty. Its question has five answer options instead of
// seven.
TEST_F(HomeMethods, HomeDataAndStatisticsFollowTheDefaultCommunity) {
    Json page = home();
    EXPECT_EQ(page["defaultCommunity"]["communityId"], 3001);
    EXPECT_EQ(page["defaultCommunity"]["shortName"], "桂花园");
    EXPECT_EQ(page["func"]["total"], 5);
    EXPECT_EQ(codes(page["func"]["infos"]),
              (std::vector<std::string>{"GJ_REPAIR", "GJ_REPORT", "GJ_NOTICE", "GJ_LIVE", "GJ_VISIT"}));
    // Stored h5 paths are turned into addresses on the test server's host, just as picture paths
    // are.
    const std::string repair = page["func"]["infos"][0]["h5Url"];
    EXPECT_EQ(repair, "http://" + dev->host() + "/h5/repairs.html") << "addresses point back at this server";
    EXPECT_EQ(page["advertise"][0]["advertisementInfo"].size(), 2u);
    Json stats = data(kStatistics, Json::object());
    EXPECT_EQ(stats["statisticsInfo"]["residentNum"], 812);
    EXPECT_EQ(stats["questionOption"]["answerOption"].size(), 7u);

    ASSERT_EQ(codeOf(call(kHomeSetDefault, {{"communityId", 3002}})), 0);
    EXPECT_EQ(home()["defaultCommunity"]["communityId"], 3002);
    stats = data(kStatistics, Json::object());
    EXPECT_EQ(stats["statisticsInfo"]["residentNum"], 266);
    EXPECT_FALSE(stats["statisticsInfo"].contains("buildlArea"));
    EXPECT_EQ(stats["questionOption"]["answerOption"].size(), 5u);

    // A community without statistics on record has none.
    ASSERT_EQ(codeOf(call(kHomeSetDefault, {{"communityId", 3003}})), 0);
    // With community 3003 as the default, the statistics data is an empty object rather than an
    // error code.
    EXPECT_EQ(data(kStatistics, Json::object()), Json::object());
    EXPECT_EQ(codeOf(call(kHome, {{"appId", 2}})), 1400);
}

// Module WPD_GJ_GJ has 8 functions, all on one page of 999. WPD_CX_CX has 11, so pages of 10 give
// 10, then 1, then none. An unknown module code, a page index of 0, and a page size given as
// letters are each refused with 1400.
TEST_F(HomeMethods, ModulesComeInPagesAndUnknownOnesAreRefused) {
    EXPECT_EQ(
        data(kModule, {{"moduleCode", "WPD_GJ_GJ"}, {"pageIndex", "1"}, {"pageSize", 999}})["infos"].size(),
        8u);
    EXPECT_EQ(
        data(kModule, {{"moduleCode", "WPD_CX_CX"}, {"pageIndex", "1"}, {"pageSize", 10}})["infos"].size(),
        10u);
    EXPECT_EQ(
        data(kModule, {{"moduleCode", "WPD_CX_CX"}, {"pageIndex", "2"}, {"pageSize", 10}})["infos"].size(),
        1u);
    EXPECT_TRUE(
        data(kModule, {{"moduleCode", "WPD_CX_CX"}, {"pageIndex", "3"}, {"pageSize", 10}})["infos"].empty());
    EXPECT_EQ(codeOf(call(kModule, {{"moduleCode", "WPD_XX"}, {"pageIndex", "1"}, {"pageSize", 10}})), 1400);
    EXPECT_EQ(codeOf(call(kModule, {{"moduleCode", "WPD_CX_CX"}, {"pageIndex", "0"}, {"pageSize", 10}})),
              1400);
    EXPECT_EQ(codeOf(call(kModule, {{"moduleCode", "WPD_CX_CX"}, {"pageIndex", "1"}, {"pageSize", "x"}})),
              1400);
}

// Checking GJ_WINDOW and unchecking GJ_REPAIR both stick. The module list shows GJ_REPAIR, its
// first entry, as unchecked and its fourth entry, GJ_WINDOW, as checked. On the home page
// GJ_REPAIR is gone and GJ_WINDOW appears between GJ_NOTICE and GJ_LIVE, so the total stays at
// five.
TEST_F(HomeMethods, ASavedChoiceShowsInTheNextListAndHomeData) {
    ASSERT_EQ(codeOf(call(kSave, {{"funcCode", "GJ_WINDOW"}, {"isChecked", 1}})), 0);
    ASSERT_EQ(codeOf(call(kSave, {{"funcCode", "GJ_REPAIR"}, {"isChecked", 0}})), 0);
    const Json list =
        data(kModule, {{"moduleCode", "WPD_GJ_GJ"}, {"pageIndex", "1"}, {"pageSize", 999}})["infos"];
    EXPECT_EQ(list[0]["isChecked"], 0);
    EXPECT_EQ(list[3]["isChecked"], 1);
    EXPECT_EQ(codes(home()["func"]["infos"]),
              (std::vector<std::string>{"GJ_REPORT", "GJ_NOTICE", "GJ_WINDOW", "GJ_LIVE", "GJ_VISIT"}));
    // None of these saves may change the choice, which the final check of a total of five
    // confirms. The refused saves are: a function from the query module, an unknown code, a
    // missing code, and a state other than the numbers 0 and 1, including "1" given as text.
    struct Case {
        const char* name;
        Json params;
    } refused[] = {
        {"a query function", {{"funcCode", "CX_ENQUIRY"}, {"isChecked", 1}}},
        {"an unknown code", {{"funcCode", "NOPE"}, {"isChecked", 1}}},
        {"no code", {{"isChecked", 1}}},
        {"a state other than 0 or 1", {{"funcCode", "GJ_SCAN"}, {"isChecked", 2}}},
        {"a state as text", {{"funcCode", "GJ_SCAN"}, {"isChecked", "1"}}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(codeOf(call(kSave, c.params)), 1400);
    }
    EXPECT_EQ(home()["func"]["total"], 5);
}
