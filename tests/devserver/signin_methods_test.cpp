// The methods the app calls on its way in: push tags, adverts and the update notice.
#include "platform/foundation/Settings.h"
#include "tests/devserver/client.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

using devserver_test::Client;
using devserver_test::codeOf;
using devserver_test::ConnectKey;
using platform::Json;

namespace {

// Creates any missing parent folders first, so a file can go into a subfolder such as notices; the
// stream is a temporary, so the text is flushed and the file closed before the function returns.
void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Version a is newer than version b, comparing the dotted numbers part by part.
bool isNewer(const std::string& a, const std::string& b) {
    // Splits on dots and converts each part with atoi, so a part that is not a number counts as 0;
    // for example, "1.10" gives {1, 10}.
    auto parts = [](const std::string& version) {
        std::vector<int> numbers;
        std::stringstream in(version);
        for (std::string part; std::getline(in, part, '.');)
            numbers.push_back(std::atoi(part.c_str()));
        return numbers;
    };
    auto pa = parts(a), pb = parts(b);
    // Pads the shorter list with zeros so that "1.2" and "1.2.0" compare equal instead of the
    // longer one winning; vector's > then compares part by part, so {1,10,0} > {1,9,3} because 10
    // > 9.
    pa.resize(std::max(pa.size(), pb.size()));
    pb.resize(pa.size());
    return pa > pb;
}

// The project's fixtures copied to a folder of the test's own, to change one of them.
std::filesystem::path copyOfFixtures(const support::TempDir& dir) {
    // Copies the whole fixture tree into the test's folder, so a test can rewrite one file in the
    // copy while the project's fixtures stay as they are.
    std::filesystem::copy(VUVAR_DEVSERVER_DATA_DIR, dir.path(), std::filesystem::copy_options::recursive);
    return dir.path();
}

// A test that needs a server of other fixtures or options starts it with serve().
class SignInMethods : public devserver_test::ServerTest {
  protected:
    // The tests below sign in with the inherited key member that this base fixture is asked to
    // hold.
    SignInMethods() : ServerTest(Holds::key) {}
};

} // namespace

TEST_F(SignInMethods, PushTagsAreTheSignedInStewardsOwnAndEndWithLogout) {
    struct Case {
        const char* staffNo;
        const char* password;
        Json tags;
    };
    // The tags are compared as one JSON array, so their order, the mix of strings and numbers, and
    // the repeated community_3001 all have to match.
    const Case cases[] = {
        {"10086", "123456", {"community_3001", "community_3002", "steward", 20001, "community_3001"}},
        {"10010", "654321", {"community_3002", "steward", 20002}},
    };
    // Each steward signs in afresh, so each reply must carry that steward's own tags and none left
    // from the case before.
    for (const auto& c : cases) {
        auto token = client->signIn(key, c.staffNo, c.password);
        auto reply = call("property.steward.pushService.getTags", {{"accessToken", token}});
        ASSERT_EQ(codeOf(reply), 0) << reply;
        EXPECT_EQ(reply["data"], (Json{{"tags", c.tags}}));
    }

    // This token is kept to show that logging out invalidates it.
    auto token = client->signIn(key);
    // A missing token, an unknown token and a logged-out token all get the same code 1104.
    EXPECT_EQ(codeOf(call("property.steward.pushService.getTags", Json::object())), 1104);
    EXPECT_EQ(codeOf(call("property.steward.pushService.getTags", {{"accessToken", "unknown"}})), 1104);
    // Logout has to succeed before the same token is tried again and refused.
    EXPECT_EQ(codeOf(call("property.login.doLogout", {{"accessToken", token}})), 0);
    EXPECT_EQ(codeOf(call("property.steward.pushService.getTags", {{"accessToken", token}})), 1104);
}

TEST_F(SignInMethods, AStewardWithoutTagsGetsAnEmptyList) {
    support::TempDir data;
    copyOfFixtures(data);
    // Only uid 20002 has tags in the rewritten file, so the steward of the default sign-in has no
    // entry there; the reply must still carry an empty tags array rather than leave the member
    // out.
    writeFile(data.path() / "push_tags.json", R"({"20002": ["x"]})");
    // Restarts on the changed copy; without this the call would reach the server started on the
    // project's own fixtures.
    serve(data.path());
    auto reply = call("property.steward.pushService.getTags", {{"accessToken", client->signIn(key)}});
    ASSERT_EQ(codeOf(reply), 0);
    EXPECT_EQ(reply["data"]["tags"], Json::array());
}

TEST_F(SignInMethods, AdvertsPointBackAtThisServerAndNeedNoSignIn) {
    // No accessToken is passed: the advert method answers a signed call without any sign-in.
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
    // The picture URL is built on the running server's base URL and keeps its query; the check
    // after it makes sure no {host} placeholder is left anywhere in the reply.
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
    // Without appId the call is refused with 1400.
    EXPECT_EQ(codeOf(call("base.AdvertisementService.advertisements", {{"communityId", 3001}})), 1400);
    for (const char* method : {"base.AdvertisementService.advertisements", "base.appRdService.appRd"}) {
        SCOPED_TRACE(method);
        // An unsigned call gets 1101, and a signed call whose sign was overwritten gets 1103, for
        // both methods alike.
        auto unsignedReply = client->get(Client::unsignedCall(method, {{"appId", 2}}));
        EXPECT_EQ(codeOf(unsignedReply), 1101);
        auto fields = Client::signedCall(method, {{"appId", 2}}, key);
        fields["sign"] = "0000";
        EXPECT_EQ(codeOf(client->get(fields)), 1103);
    }
}

TEST_F(SignInMethods, NoUpdateNoticeUnlessOneIsChosen) {
    auto reply =
        call("base.appRdService.appRd", {{"ver", "1.0.0"}, {"packageName", "com.vuvar.steward"}, {"os", 1}});
    ASSERT_EQ(codeOf(reply), 0) << reply;
    // With no notice chosen in the options, the reply succeeds but has no infos member.
    EXPECT_FALSE(reply["data"].contains("infos")) << reply;
}

TEST_F(SignInMethods, EachNoticeTypeShipsAsAFixtureNewerThanTheApp) {
    support::TempHome home; // the app's own settings, without a data folder's overrides
    // The assert stops the test on an empty version, because isNewer would otherwise compare every
    // notice against nothing.
    const std::string appVersion = platform::Settings::shared().string("app.shortVersion");
    ASSERT_FALSE(appVersion.empty());
    const struct {
        const char* name;
        int type;
    } cases[] = {{"once-per-version", 1}, {"once-a-day", 2}, {"every-launch", 3}, {"forced", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        devserver::Options options;
        options.notice = c.name;
        // Each case restarts the server with its own notice, so no case sees the one before.
        serve(options);
        auto reply = call("base.appRdService.appRd", {{"ver", appVersion}, {"os", 1}});
        ASSERT_EQ(codeOf(reply), 0) << reply;
        const Json& notice = reply["data"]["infos"];
        for (const char* member : {"phone", "title", "content", "appName", "location"})
            EXPECT_FALSE(notice.value(member, "").empty()) << member;
        EXPECT_EQ(notice["noticetype"], c.type);
        EXPECT_EQ(notice["location"], dev->baseUrl() + "/download");
        // Announcing the app's own version would show nothing.
        EXPECT_TRUE(isNewer(notice.value("phone", ""), appVersion))
            << notice["phone"] << " vs " << appVersion;
    }
}

TEST_F(SignInMethods, TestsChooseTheirOwnNoticeFromTheFixtureFolder) {
    support::TempDir data;
    copyOfFixtures(data);
    // Written through writeJson so that the non-ASCII title and content come out as valid JSON;
    // the {host} in location is expected back as the base URL's host and port.
    writeFile(data.path() / "notices" / "custom.json",
              platform::writeJson({{"phone", "1.2.0"},
                                   {"title", "新版本"},
                                   {"content", "更新内容"},
                                   {"location", "http://{host}/store"},
                                   {"noticetype", 3}}));
    devserver::Options options;
    options.dataDir = data.path().string();
    options.notice = "custom";
    serve(options);
    auto reply = call("base.appRdService.appRd", {{"os", 1}});
    ASSERT_EQ(codeOf(reply), 0) << reply;
    EXPECT_EQ(reply["data"]["infos"]["noticetype"], 3);
    EXPECT_EQ(reply["data"]["infos"]["phone"], "1.2.0");
    EXPECT_EQ(reply["data"]["infos"]["location"], dev->baseUrl() + "/store");
}

TEST_F(SignInMethods, AMissingOrCorruptNoticeStopsTheServerSayingWhich) {
    support::TempDir data;
    copyOfFixtures(data);
    // Truncated JSON in a name the notice folder does offer.
    writeFile(data.path() / "notices" / "broken.json", "{\"phone\": ");
    // A valid notice file that can be reached only by a name that climbs out of notices with ...
    writeFile(data.path() / "stewards-notice.json", "{}"); // outside the notices folder
    const struct {
        const char* notice;
        const char* said;
    } cases[] = {
        {"nightly", "no update notice \"nightly\" (there are: broken, every-launch, forced, once-a-day, "
                    "once-per-version)"},
        {"../stewards-notice", "no update notice \"../stewards-notice\""},
        {"broken", "broken.json"},
    };
    for (const auto& c : cases) {
        devserver::Options options;
        options.dataDir = data.path().string();
        options.notice = c.notice;
        try {
            // Constructing the server has to throw; reaching ADD_FAILURE means it started on the
            // bad notice.
            devserver::Server server(options);
            ADD_FAILURE() << "accepted the notice " << c.notice;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
        }
    }
}

TEST_F(SignInMethods, ACorruptFixtureStopsTheServerNamingTheFile) {
    support::TempDir data;
    copyOfFixtures(data);
    // An unterminated array; the error has to name the file.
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
