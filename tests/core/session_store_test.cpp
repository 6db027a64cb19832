/*
 * Checks KZQRule's persistent store and helpers against a fresh app data directory from CoreTest.
 * It covers which values appear in defaults.json, and that secrets stay readable through KZQRule
 * while never showing in that file. It also covers how typed getters read absent or textual
 * values, how per-community and per-user archives follow the current community or uid, and how a
 * corrupt store is moved aside. The ConnectKey tests check AuthorityConnect's server clock offset
 * and expiry against the run loop's manual clock. defaultsFileText reads the file as raw text, so
 * tests see what was written rather than what the getters return.
 */
#include "tests/support/app/CoreTest.h"

#include "core/RequestBeans.h"
#include "platform/foundation/AppData.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/LogCapture.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <fstream>
#include <regex>

using namespace vuvar;
using platform::Json;
using vuvar::test::CoreTest;

namespace {
std::string defaultsFileText() {
    return platform::readFile(platform::appDataDir() / "defaults.json").value_or("");
}
} // namespace

class SessionStore : public CoreTest {};
class ConnectKey : public CoreTest {};

TEST_F(SessionStore, SignInValuesWriteThroughAndSecretsStayOutOfTheDefaultsFile) {
    KZQRule::setLoginUser("10086");
    KZQRule::setLoginPassword("pässword-123");
    KZQRule::setUid("20001");
    KZQRule::setAccessToken("token-abc-123");
    KZQRule::setLoginCount(7);
    KZQRule::setConnectToken(Json{{"ver", "1"},
                                  {"session_key", "key-1"},
                                  {"session_secret", "secret-xyz"},
                                  {"timestamp", 1765000000},
                                  {"expire_time", 1},
                                  {"create_time", 2}});
    KZQRule::setUploadToken("upload-1");

    // Another reader of the same file sees every value at once.
    platform::UserDefaults other(platform::appDataDir() / "defaults.json");
    EXPECT_EQ(other.stringForKey("KZQ_loginUser"), "10086");
    EXPECT_EQ(other.integerForKey("KZQ_loginCount"), 7);
    EXPECT_EQ(other.objectForKey("KZQ_connentToken")["session_key"], "key-1");

    // The raw text must hold none of the password, token or connect secret.
    const std::string file = defaultsFileText();
    for (const char* secret : {"pässword-123", "token-abc-123", "secret-xyz"})
        EXPECT_EQ(file.find(secret), std::string::npos) << secret;

    // The secrets still read back through KZQRule, so they are kept apart from the defaults file.
    EXPECT_EQ(KZQRule::loginPassword(), "pässword-123");
    EXPECT_EQ(KZQRule::accessToken(), "token-abc-123");
    EXPECT_EQ(KZQRule::uploadToken(), "upload-1");
    EXPECT_EQ(KZQRule::connectToken()->session_secret, "secret-xyz");

    // Signing out forgets password and token; the staff number stays for the login form.
    KZQRule::setAccessToken(std::nullopt);
    KZQRule::setLoginPassword(std::nullopt);
    EXPECT_FALSE(KZQRule::loginPassword());
    // The staff number survives sign-out so the login form can show it.
    EXPECT_EQ(KZQRule::loginUser(), "10086");
}

TEST_F(SessionStore, TypedGettersReadAbsentAsZero) {
    EXPECT_EQ(KZQRule::communityId(), 0);
    EXPECT_EQ(KZQRule::loginCount(), 0);
    EXPECT_FALSE(KZQRule::isSetPass());
    EXPECT_EQ(KZQRule::locationX(), 0.0f);
    EXPECT_FALSE(KZQRule::connectToken());
    EXPECT_FALSE(KZQRule::userInfo());
    EXPECT_TRUE(KZQRule::appAdver().is_null());
    // A numeric text stored under the key reads back as its number.
    KZQRule::setObject("12", "KZQ_communityId"); // a numeric text reads as its number
    EXPECT_EQ(KZQRule::communityId(), 12);
}

TEST_F(SessionStore, ArchivesFollowTheCurrentCommunity) {
    // Two positions carry WPD_START_001, holding 1 and 2 images, so the lookup returns 1 + 2 = 3
    // adverts in order, and OTHER is left out.
    Json positions12 = Json::array(
        {{{"code", "WPD_START_001"}, {"advertisementInfo", {{{"imageUrl", "http://a/1.png"}}}}},
         {{"code", "OTHER"}, {"advertisementInfo", {{{"imageUrl", "http://a/x.png"}}}}},
         {{"code", "WPD_START_001"},
          {"advertisementInfo", {{{"imageUrl", "http://a/2.png"}}, {{"imageUrl", "http://a/3.png"}}}}}});
    EXPECT_EQ(ReqCommunityId().communityId, 0);
    EXPECT_TRUE(KZQRule::appAdverForAdPositionCode("WPD_START_001").empty());

    KZQRule::setCommunityId(12);
    KZQRule::setAppAdver(positions12);
    KZQRule::setAppConf(Json{{"versionNo", 3}});
    auto adverts = KZQRule::appAdverForAdPositionCode("WPD_START_001");
    ASSERT_EQ(adverts.size(), 3u);
    EXPECT_EQ(adverts[0].imageUrl, "http://a/1.png");
    EXPECT_EQ(adverts[2].imageUrl, "http://a/3.png");

    // Switching to community 34 hides community 12's archives without deleting them.
    KZQRule::setCommunityId(34);
    EXPECT_TRUE(KZQRule::appAdver().is_null());
    EXPECT_TRUE(KZQRule::appConf().is_null());
    KZQRule::setAppAdver(Json::array());
    EXPECT_TRUE(KZQRule::appAdver().is_null()); // empty reads as nothing

    KZQRule::setCommunityId(12);
    EXPECT_EQ(KZQRule::appAdver(), positions12); // the other community's archive stayed
    EXPECT_EQ(KZQRule::appConf()["versionNo"], 3);
    // Storing a null Json clears the archive.
    KZQRule::setAppConf(Json());
    EXPECT_TRUE(KZQRule::appConf().is_null());
}

TEST_F(SessionStore, UserMessageFillsTheProfileKeysAndThePerUserArchive) {
    KZQRule::setUid("u1");
    // Text fields read as numbers (locationX "1.5" gives 1.5f, accoutId "77" gives 77). isDefault
    // is kept only in the per-user archive userInfo_u1.
    KZQRule::setUserMessage(Json{{"id", 9},
                                 {"name", "王管家"},
                                 {"gender", 2},
                                 {"mobile", "13800138000"},
                                 {"locationX", "1.5"},
                                 {"communityId", 5},
                                 {"isSetPass", 1},
                                 {"room", "301"},
                                 {"accoutId", "77"},
                                 {"weixinbanding", 0},
                                 {"isDefault", 1}});
    EXPECT_EQ(KZQRule::name(), "王管家");
    EXPECT_EQ(KZQRule::gender(), "男");
    EXPECT_EQ(KZQRule::mobile(), "13800138000");
    EXPECT_FLOAT_EQ(KZQRule::locationX(), 1.5f);
    EXPECT_EQ(KZQRule::communityId(), 5);
    EXPECT_TRUE(KZQRule::isSetPass());
    EXPECT_EQ(KZQRule::accoutId(), 77);
    EXPECT_FALSE(KZQRule::weixinbanding());
    EXPECT_FALSE(KZQRule::email()); // absent in the profile: no key
    auto info = KZQRule::userInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->room, "301");
    EXPECT_EQ(info->ID, 9);
    EXPECT_EQ(KZQRule::getObjectWithKey("userInfo_u1")["isDefault"], 1);

    // The numeric gender maps to a text, and 0 maps to a different text than 2.
    KZQRule::setGender(0);
    EXPECT_EQ(KZQRule::gender(), "女");
    // Archives are kept per uid, so u2 sees none of u1's.
    KZQRule::setUid("u2");
    EXPECT_FALSE(KZQRule::userInfo()); // another user's archive
}

TEST_F(SessionStore, ProfileIdsAndFlagsAreStoredAsExactIntegers) {
    KZQRule::setUid("u1");
    // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, so any pass through a
    // double would change it. 3001.0 must be stored as 3001.
    KZQRule::setUserMessage(Json{{"id", 9007199254740993},
                                 {"communityId", 3001.0},
                                 {"groupId", "9007199254740995"},
                                 {"isSetPass", 1},
                                 {"gender", 1},
                                 {"locationX", 121.5},
                                 {"roomId", -42}});
    EXPECT_EQ(KZQRule::getObjectWithKey("KZQ_id"), Json(9007199254740993));
    EXPECT_EQ(KZQRule::groupId(), 9007199254740995);
    EXPECT_EQ(KZQRule::communityId(), 3001);
    EXPECT_EQ(KZQRule::roomId(), -42);
    EXPECT_FLOAT_EQ(KZQRule::locationX(), 121.5f);
    auto info = KZQRule::userInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->ID, 9007199254740993);
    EXPECT_EQ(info->groupId, 9007199254740995);

    // What the file holds, read as text: integers without a fraction.
    const auto text = defaultsFileText();
    // Each pattern requires the integer to be followed directly by a comma or a closing brace, so
    // forms such as 3001.0 or exponents fail.
    for (const char* expected :
         {R"("KZQ_id":9007199254740993[,}])", R"("KZQ_communityId":3001[,}])",
          R"("KZQ_groupId":9007199254740995[,}])", R"("KZQ_isSetPass":1[,}])", R"("KZQ_roomId":-42[,}])",
          R"("id":9007199254740993[,}])", R"("communityId":3001[,}])"})
        EXPECT_TRUE(std::regex_search(text, std::regex(expected))) << expected << " in " << text;
}

TEST_F(SessionStore, DictionaryWithJsonStringReadsOrLogs) {
    platform::LogCapture log;
    EXPECT_EQ(KZQRule::dictionaryWithJsonString(std::string(R"({"key1":"v"})"))["key1"], "v");
    // A missing text yields null without logging.
    EXPECT_TRUE(KZQRule::dictionaryWithJsonString(std::nullopt).is_null());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(KZQRule::dictionaryWithJsonString(std::string("not json")).is_null());
    ASSERT_EQ(log.lines().size(), 1u);
    // A failed parse logs one line beginning with the fixed prefix.
    EXPECT_EQ(log.lines()[0].rfind("json解析失败：", 0), 0u);
    // Router parameters come from the server: nesting past the bound is refused, not a crash.
    EXPECT_TRUE(
        KZQRule::dictionaryWithJsonString(std::string(200'000, '[') + std::string(200'000, ']')).is_null());
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[1], "json解析失败：nested deeper than 512 levels");
}

TEST_F(SessionStore, ResignFirstResponderEndsEditingWhereverTheKeyboardIs) {
    auto window = platform::Window::create();
    window->makeKeyAndVisible();
    auto outer = platform::View::create();
    window->addSubview(outer);
    auto field = platform::TextField::create();
    outer->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    // The field sits inside a nested view, yet it still loses focus.
    KZQRule::resignFirstResponder();
    EXPECT_FALSE(field->isFirstResponder());
    // Nothing is editing: nothing happens.
    KZQRule::resignFirstResponder();
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(SessionStore, DeviceIdIsStableAcrossRuns) {
    auto first = KZQRule::deviceId();
    EXPECT_FALSE(first.empty());
    // A second Keychain reading the same file returns the same identifier.
    platform::Keychain again(platform::appDataDir() / "keychain.json");
    EXPECT_EQ(again.deviceIdentifier(), first);
}

TEST_F(SessionStore, CorruptStoreAtStartIsMovedAsideAndTheAppStartsClean) {
    KZQRule::setLoginUser("10086");
    auto dir = platform::appDataDir();
    {
        // The inner block closes the stream, flushing the cut text before the store is reopened.
        std::ofstream(dir / "defaults.json", std::ios::trunc) << "{\"KZQ_loginUser\": \"100"; // cut mid-write
    }
    // Reopening the directory makes the store read the corrupt file as a new run would.
    platform::setAppDataDir(dir); // reopen as a new run would
    EXPECT_FALSE(KZQRule::loginUser());
    KZQRule::setLoginUser("10087");
    EXPECT_EQ(KZQRule::loginUser(), "10087");
    int asides = 0;
    // Exactly one file with the corrupt- prefix must exist, holding the cut text verbatim.
    for (auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind("defaults.json.corrupt-", 0) == 0) {
            ++asides;
            EXPECT_EQ(platform::readFile(e.path()), "{\"KZQ_loginUser\": \"100");
        }
    EXPECT_EQ(asides, 1);
}

TEST_F(SessionStore, BeansCarryTheCommunityOfTheirMaking) {
    KZQRule::setCommunityId(12);
    AppidReq advert;
    // The bean takes the current community when it is made, and a later change does not alter it.
    EXPECT_EQ(platform::toJson(advert), (Json{{"appId", 2}, {"communityId", 12}}));
    KZQRule::setCommunityId(34);
    EXPECT_EQ(advert.communityId, 12);
    ReqDeviceId device;
    // An unset deviceId is left out, so the bean writes an empty object.
    EXPECT_EQ(platform::toJson(device), Json::object());
    device.deviceId = KZQRule::deviceId();
    EXPECT_EQ(platform::toJson(device)["deviceId"], *device.deviceId);
}

TEST_F(ConnectKey, ServerClockOffsetFromTheKeyReply) {
    // The key stores the offset between the server's timestamp and the local clock. timestamp()
    // adds that offset to the current local time, so it stays 1000 s ahead through run loop
    // advances and wall clock shifts.
    auto ahead = platform::fromJson<AuthorityConnect>(Json{{"timestamp", clock->now() + 1000}, {"ver", "1"}});
    EXPECT_DOUBLE_EQ(ahead.timestamp() - clock->now(), 1000);
    platform::RunLoop::main().advance(platform::Duration(42));
    EXPECT_DOUBLE_EQ(ahead.timestamp() - clock->now(), 1000);
    // A change of the phone's clock after the key arrived shifts the timestamps with it.
    clock->shiftWall(60);
    EXPECT_DOUBLE_EQ(ahead.timestamp() - clock->now(), 1000);

    auto noTime = platform::fromJson<AuthorityConnect>(Json{{"ver", "1"}});
    // With no timestamp in the reply, the offset is 0.
    EXPECT_EQ(noTime.local_server_delta, 0);
    auto asText =
        platform::fromJson<AuthorityConnect>(Json{{"timestamp", std::to_string(long(clock->now()) - 5)}});
    EXPECT_NEAR(asText.timestamp() - clock->now(), -5, 1e-6);
    // Filling the key from a second reply replaces the offset rather than adding to it.
    platform::fillFromJson(ahead, Json{{"timestamp", clock->now()}});
    EXPECT_DOUBLE_EQ(ahead.local_server_delta, 0); // a second reply resets the offset
}

TEST_F(ConnectKey, ExpiryIsAMomentAfterTheReplyOrALifetimeFromIt) {
    const double issued = 1'700'000'000.0; // the server's clock, well behind the phone's
    struct Case {
        const char* name;
        Json expire;
        std::optional<double> expiresAt;
    };
    // A value above the reply's timestamp is a moment; one at or below it is a lifetime. So 7200
    // gives 1,700,007,200, the timestamp itself gives twice the timestamp, and zero, negative or
    // null give no expiry.
    const Case cases[] = {
        {"a moment after the reply", issued + 600, issued + 600},
        {"a lifetime", 7200, issued + 7200},
        {"a lifetime as text", "7200", issued + 7200},
        {"the reply's own moment", issued, issued + issued},
        {"none", nullptr, std::nullopt},
        {"zero", 0, std::nullopt},
        {"negative", -5, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto key =
            platform::fromJson<AuthorityConnect>(Json{{"timestamp", issued}, {"expire_time", c.expire}});
        EXPECT_EQ(key.expiresAt(), c.expiresAt);
        // Every case is checked right after issue, including the one with no expiry.
        EXPECT_FALSE(key.isExpired()) << "just issued";
    }
    auto key = platform::fromJson<AuthorityConnect>(Json{{"timestamp", issued}, {"expire_time", 7200}});
    platform::RunLoop::main().advance(platform::Duration(7199));
    EXPECT_FALSE(key.isExpired());
    platform::RunLoop::main().advance(platform::Duration(1));
    // Expiry is inclusive: the key is still valid after 7199 s and expired at exactly 7200 s.
    EXPECT_TRUE(key.isExpired());
    // Without a timestamp the phone's clock stands for the server's.
    auto untimed = platform::fromJson<AuthorityConnect>(Json{{"expire_time", 60}});
    // The expiry is the local now() plus the 60 s lifetime.
    EXPECT_EQ(untimed.expiresAt(), platform::RunLoop::main().clock().now() + 60);
}
