/*
 * Checks how the home configuration models are read from a server reply and how the configuration
 * request is filled. modelFromReply gives no model for an absent value, non-JSON text or an array,
 * and gives an empty model for an empty object; platform::fromJson reads a single function entry
 * directly. The tree runs from the app configuration through pages and modules down to functions,
 * and each array keeps its reply order. The request tests set the community id and the device's
 * machine identifier before building an AppConfReq, and its fields show both.
 */
#include "core/AppConfReq.h"
#include "core/KZQRule.h"
#include "home/AppConfModel.h"
#include "home/FuncModel.h"
#include "home/ReplyModel.h"
#include "platform/ui/Device.h"
#include "tests/support/app/CoreTest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using platform::Json;
using namespace vuvar;

// Only the lowercase "id" key fills ID. Numeric text such as "12" reads as 12, and unknown keys
// holding nested objects or arrays do not stop the parse. ID is optional, so a reply without "id"
// shows as nullopt rather than zero.
TEST(AppConfModels, FunctionIdComesFromLowercaseIdOnlyAndExtraEntriesAreIgnored) {
    const struct {
        const char* name;
        Json reply;
        std::optional<std::int64_t> id;
    } cases[] = {
        {"id", {{"id", 7}}, 7},
        {"numeric text id", {{"id", "12"}}, 12},
        {"ID instead of id", {{"ID", 7}}, std::nullopt},
        {"extra entries", {{"id", 3}, {"unknown", {{"a", 1}}}, {"other", Json::array({1, 2})}}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = modelFromReply<ConfFuncsModel>(c.reply);
        ASSERT_TRUE(model);
        EXPECT_EQ(model->ID, c.id);
    }
}

// Each text field of a function entry is read by its own key. params stays the raw JSON text and
// is not parsed into an object.
TEST(AppConfModels, FunctionFieldsAreReadByTheirNames) {
    const Json reply = {{"id", 9},
                        {"funcName", "报事"},
                        {"subtitle", "sub"},
                        {"headline", "head"},
                        {"params", "{\"key1\":\"a\"}"},
                        {"funcCode", "F01"},
                        {"iospageCode", "I100"},
                        {"h5Url", "http://x/y"},
                        {"iconUrl", "http://x/i.png"},
                        {"linkPageCode", "P1001"},
                        {"isSwitch", 1},
                        {"isChecked", "1"}};
    auto f = platform::fromJson<ConfFuncsModel>(reply);
    EXPECT_EQ(f.funcName, "报事");
    EXPECT_EQ(f.subtitle, "sub");
    EXPECT_EQ(f.headline, "head");
    EXPECT_EQ(f.params, "{\"key1\":\"a\"}");
    EXPECT_EQ(f.funcCode, "F01");
    EXPECT_EQ(f.iospageCode, "I100");
    EXPECT_EQ(f.h5Url, "http://x/y");
    EXPECT_EQ(f.iconUrl, "http://x/i.png");
    EXPECT_EQ(f.linkPageCode, "P1001");
    EXPECT_EQ(f.isSwitch, "1"); // a text field keeps a number as its text
    EXPECT_EQ(f.isChecked, 1);  // a number field reads a numeric text
}

// Json(), a non-JSON string and an array give no model because the top level must be an object. An
// empty object gives a model with unset ID and versionNo and with empty texts and pages.
TEST(AppConfModels, NothingGivesNoModelAndAnEmptyDictionaryAnEmptyOne) {
    EXPECT_FALSE(modelFromReply<AppConfModel>(Json()));
    EXPECT_FALSE(modelFromReply<AppConfModel>(Json("not json")));
    EXPECT_FALSE(modelFromReply<AppConfModel>(Json::array()));
    auto empty = modelFromReply<AppConfModel>(Json::object());
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->ID);
    EXPECT_FALSE(empty->versionNo);
    EXPECT_TRUE(empty->appName.empty());
    EXPECT_TRUE(empty->confPages.empty());
}

// The reply is a string holding JSON text and is parsed before mapping. versionNo "4" is numeric
// text read as 4, and the module without confFuncs gets an empty list.
TEST(AppConfModels, TheWholeTreeMapsFromJsonTextWithItsArraysInOrder) {
    const std::string text = R"({"id": 1, "appName": "QXN app", "appCode": "QXN", "versionNo": "4",
        "confPages": [{"id": 11, "pageName": "home", "pageCode": "HOME", "cornerUrl": "c",
            "confModules": [{"id": 111, "moduleCode": "WPD_GJ_GJ", "isAdvertise": "0", "params": "{}",
                "confFuncs": [{"id": 1111, "funcName": "a"}, {"id": 1112, "funcName": "b"}]},
                            {"id": 112, "moduleCode": "WPD_CX_CX"}]}]})";
    auto conf = modelFromReply<AppConfModel>(Json(text));
    ASSERT_TRUE(conf);
    EXPECT_EQ(conf->ID, 1);
    EXPECT_EQ(conf->appName, "QXN app");
    EXPECT_EQ(conf->appCode, "QXN");
    EXPECT_EQ(conf->versionNo, 4);
    ASSERT_EQ(conf->confPages.size(), 1u);
    const auto& page = conf->confPages[0];
    EXPECT_EQ(page.ID, 11);
    EXPECT_EQ(page.pageName, "home");
    EXPECT_EQ(page.pageCode, "HOME");
    ASSERT_EQ(page.confModules.size(), 2u);
    EXPECT_EQ(page.confModules[0].ID, 111);
    EXPECT_EQ(page.confModules[0].moduleCode, "WPD_GJ_GJ");
    EXPECT_EQ(page.confModules[1].moduleCode, "WPD_CX_CX");
    ASSERT_EQ(page.confModules[0].confFuncs.size(), 2u);
    EXPECT_EQ(page.confModules[0].confFuncs[0].ID, 1111);
    EXPECT_EQ(page.confModules[0].confFuncs[1].funcName, "b");
    EXPECT_TRUE(page.confModules[1].confFuncs.empty());
}

// total "3" is numeric text read as 3. The infos keep their reply order, so index 2 is the entry
// with id 7.
TEST(AppConfModels, TheFunctionBlockKeepsItsInfosInOrder) {
    const Json reply = {{"total", "3"},
                        {"infos", Json::array({{{"id", 5}, {"funcName", "first"}},
                                               {{"id", 6}, {"funcName", "second"}},
                                               {{"id", 7}, {"funcName", "third"}}})}};
    auto block = modelFromReply<FuncModel>(reply);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->total, 3);
    ASSERT_EQ(block->infos.size(), 3u);
    EXPECT_EQ(block->infos[0].funcName, "first");
    EXPECT_EQ(block->infos[1].funcName, "second");
    EXPECT_EQ(block->infos[2].funcName, "third");
    EXPECT_EQ(block->infos[2].ID, 7);
}

// Each request test sets the community id and the machine identifier before the request is built,
// because the built request already carries both.
class AppConfRequest : public vuvar::test::CoreTest {};

// iconSize is 3 for two machine identifiers and 2 for every other one, including an identifier
// missing from the table. adAppInfoId 2, appCode "QXN" and versionNo 0 are fixed, while
// communityId follows KZQRule::setCommunityId.
TEST_F(AppConfRequest, OnlyTheTwoLargeSixesAskForTheBigIcons) {
    KZQRule::setCommunityId(3005);
    const struct {
        const char* machine;
        int iconSize;
    } cases[] = {
        {"iPhone7,1", 3},  // iPhone 6 Plus
        {"iPhone8,2", 3},  // iPhone 6s Plus
        {"iPhone7,2", 2},  // iPhone 6
        {"iPhone8,1", 2},  // iPhone 6s
        {"iPhone99,9", 2}, // not in the table
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.machine);
        // The override is set before each construction because the icon size is settled when the
        // request is built.
        platform::Device::current().setMachineIdentifierOverride(c.machine);
        AppConfReq request;
        EXPECT_EQ(request.iconSize, c.iconSize);
        EXPECT_EQ(request.adAppInfoId, 2);
        EXPECT_EQ(request.appCode, "QXN");
        EXPECT_EQ(request.versionNo, 0);
        EXPECT_EQ(request.communityId, 3005);
    }
}

// Serialising gives communityId 42 from KZQRule next to the request's own fields. versionNo
// changed to 5 after construction is serialised as 5, and the big-icon machine override gives
// iconSize 3.
TEST_F(AppConfRequest, ParametersCarryTheCommunityFirstThenTheBeansOwnFields) {
    KZQRule::setCommunityId(42);
    platform::Device::current().setMachineIdentifierOverride("iPhone7,1");
    AppConfReq request;
    request.versionNo = 5;
    const Json params = platform::toJson(request);
    EXPECT_EQ(
        params,
        (Json{
            {"communityId", 42}, {"adAppInfoId", 2}, {"versionNo", 5}, {"iconSize", 3}, {"appCode", "QXN"}}));
}
