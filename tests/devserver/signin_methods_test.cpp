// The methods the app calls on its way in: push tags, adverts and the update notice.
#include "tests/devserver/client.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using devserver_test::Client;
using devserver_test::codeOf;
using devserver_test::ConnectKey;
using platform::Json;

namespace {

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The project's fixtures copied to a folder of the test's own, to change one of them.
std::filesystem::path copyOfFixtures(const support::TempDir& dir) {
    std::filesystem::copy(VUVAR_DEVSERVER_DATA_DIR, dir.path(), std::filesystem::copy_options::recursive);
    return dir.path();
}

class SignInMethods : public ::testing::Test {
  protected:
    void serve(const std::filesystem::path& dataDir = {}) {
        dev = support::DevServer::start(dataDir);
        client = std::make_unique<Client>(*dev);
        key = client->getkey();
    }
    Json call(const std::string& method, const Json& params) {
        return client->get(Client::signedCall(method, params, key));
    }

    std::unique_ptr<support::DevServer> dev;
    std::unique_ptr<Client> client;
    ConnectKey key;
};

} // namespace

TEST_F(SignInMethods, PushTagsAreTheSignedInStewardsOwnAndEndWithLogout) {
    serve();
    struct Case {
        const char* staffNo;
        const char* password;
        Json tags;
    };
    const Case cases[] = {
        {"10086", "123456", {"community_3001", "community_3002", "steward", 20001, "community_3001"}},
        {"10010", "654321", {"community_3002", "steward", 20002}},
    };
    for (const auto& c : cases) {
        auto token = client->signIn(key, c.staffNo, c.password);
        auto reply = call("property.steward.pushService.getTags", {{"accessToken", token}});
        ASSERT_EQ(codeOf(reply), 0) << reply;
        EXPECT_EQ(reply["data"], (Json{{"tags", c.tags}}));
    }

    auto token = client->signIn(key);
    EXPECT_EQ(codeOf(call("property.steward.pushService.getTags", Json::object())), 1104);
    EXPECT_EQ(codeOf(call("property.steward.pushService.getTags", {{"accessToken", "unknown"}})), 1104);
    EXPECT_EQ(codeOf(call("property.login.doLogout", {{"accessToken", token}})), 0);
    EXPECT_EQ(codeOf(call("property.steward.pushService.getTags", {{"accessToken", token}})), 1104);
}

TEST_F(SignInMethods, AStewardWithoutTagsGetsAnEmptyList) {
    support::TempDir data;
    copyOfFixtures(data);
    writeFile(data.path() / "push_tags.json", R"({"20002": ["x"]})");
    serve(data.path());
    auto reply = call("property.steward.pushService.getTags", {{"accessToken", client->signIn(key)}});
    ASSERT_EQ(codeOf(reply), 0);
    EXPECT_EQ(reply["data"]["tags"], Json::array());
}

TEST_F(SignInMethods, AdvertsPointBackAtThisServerAndNeedNoSignIn) {
    serve();
    auto reply = call("base.AdvertisementService.advertisements", {{"appId", 2}, {"communityId", 3001}});
    ASSERT_EQ(codeOf(reply), 0) << reply;
    const Json& infos = reply["data"]["infos"];
    ASSERT_TRUE(infos.is_array());
    ASSERT_GE(infos.size(), 2u);
    EXPECT_EQ(infos[0]["code"], "WPD_START_001");
    EXPECT_EQ(infos[1]["code"], "WPD_HOME_001");
    EXPECT_EQ(infos[1]["advertisementInfo"].size(), 2u);
    const Json& start = infos[0]["advertisementInfo"][0];
    for (const char* member : {"adId", "imageUrl", "linkType", "webLinkurl", "params", "linkPageCode"})
        EXPECT_TRUE(start.contains(member)) << member;
    EXPECT_EQ(start["imageUrl"], dev->baseUrl() + "/pictures/start_advert.png?e=1765000000&token=t");
    EXPECT_EQ(reply.dump().find("{host}"), std::string::npos);

    // The advert's picture is there to fetch.
    auto path = start["imageUrl"].get<std::string>().substr(dev->baseUrl().size());
    auto picture = client->http.Get(path);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
}

TEST_F(SignInMethods, AdvertsAndNoticeRefuseWhatAnyServiceRefuses) {
    serve();
    EXPECT_EQ(codeOf(call("base.AdvertisementService.advertisements", {{"communityId", 3001}})), 1400);
    for (const char* method : {"base.AdvertisementService.advertisements", "base.appRdService.appRd"}) {
        SCOPED_TRACE(method);
        auto unsignedReply = client->get(Client::unsignedCall(method, {{"appId", 2}}));
        EXPECT_EQ(codeOf(unsignedReply), 1101);
        auto fields = Client::signedCall(method, {{"appId", 2}}, key);
        fields["sign"] = "0000";
        EXPECT_EQ(codeOf(client->get(fields)), 1103);
    }
}

TEST_F(SignInMethods, TheUpdateNoticeIsTheFixturesWithItsAddressOnThisServer) {
    serve();
    auto reply =
        call("base.appRdService.appRd", {{"ver", "1.0.0"}, {"packageName", "com.vuvar.steward"}, {"os", 1}});
    ASSERT_EQ(codeOf(reply), 0) << reply;
    const Json& notice = reply["data"]["infos"];
    for (const char* member : {"phone", "title", "content", "appName", "location", "noticetype"})
        EXPECT_TRUE(notice.contains(member)) << member;
    EXPECT_EQ(notice["location"], dev->baseUrl() + "/download");
    // The shipped notice announces the version the app already has, so it shows nothing.
    EXPECT_EQ(notice["phone"], "1.0.0");
}

TEST_F(SignInMethods, TestsChooseTheNoticeThroughTheFixture) {
    for (int type : {1, 2, 3, 4}) {
        SCOPED_TRACE(type);
        support::TempDir data;
        copyOfFixtures(data);
        writeFile(data.path() / "app_notice.json", platform::writeJson({{"infos",
                                                                         {{"phone", "1.2.0"},
                                                                          {"title", "新版本"},
                                                                          {"content", "更新内容"},
                                                                          {"location", "http://{host}/store"},
                                                                          {"noticetype", type}}}}));
        serve(data.path());
        auto reply = call("base.appRdService.appRd", {{"os", 1}});
        EXPECT_EQ(reply["data"]["infos"]["noticetype"], type);
        EXPECT_EQ(reply["data"]["infos"]["phone"], "1.2.0");
        EXPECT_EQ(reply["data"]["infos"]["location"], dev->baseUrl() + "/store");
    }

    support::TempDir none; // no notice fixture: nothing to announce
    copyOfFixtures(none);
    std::filesystem::remove(none.path() / "app_notice.json");
    serve(none.path());
    auto reply = call("base.appRdService.appRd", {{"os", 1}});
    ASSERT_EQ(codeOf(reply), 0);
    EXPECT_FALSE(reply["data"].contains("infos"));
}

TEST_F(SignInMethods, ACorruptFixtureStopsTheServerNamingTheFile) {
    support::TempDir data;
    copyOfFixtures(data);
    writeFile(data.path() / "adverts.json", "{\"infos\": [");
    devserver::Options options;
    options.dataDir = data.path().string();
    try {
        devserver::Server server(options);
        ADD_FAILURE() << "accepted a corrupt adverts.json";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("adverts.json"), std::string::npos) << e.what();
    }
}
