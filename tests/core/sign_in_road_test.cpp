/*
 * Drives the sign-in screen through its login, push-tag, advert and configuration calls against
 * the test server, then checks the shared KZQRule state, the push client and the server's request
 * log. Each test shows a screen from BaseScreenTest and triggers one operation. Replies arrive
 * asynchronously, so each test pumps the main run loop with support::waitUntil and runUntilIdle
 * before asserting. The fixture's callsOf helper filters the server's request log by method name
 * so a test can inspect the last call of one kind.
 */
#include "tests/core/BaseScreenFixture.h"
#include "tests/core/LoginBean.h"

#include "core/AppConfReq.h"
#include "core/KZQToastLoadingView.h"

#include <set>

using namespace vuvar;
using namespace vuvar::test;
using platform::Json;

class SignInRoad : public BaseScreenTest {
  protected:
    // Returns copies of every logged request whose method matches, in log order, so back() on the
    // result is the latest such call; with no matching call the vector is empty and back() must
    // not be used.
    std::vector<devserver::LoggedRequest> callsOf(const std::string& method) const {
        std::vector<devserver::LoggedRequest> found;
        for (auto& r : server->server().requestLog())
            if (r.method == method) found.push_back(r);
        return found;
    }
};

TEST_F(SignInRoad, LoginStoresTheSessionRegistersTagsAndSwitchesToTheMainScreen) {
    // Both login types go through the same road, but only type 104 is expected to keep the user
    // name and password afterwards; type 1 leaves both unset.
    for (std::int32_t loginType : {104, 1}) {
        SCOPED_TRACE(loginType);
        // Clears the stored credentials, launch flags, adverts and push state so the second pass
        // starts from the same state as the first.
        KZQRule::setLoginUser(std::nullopt);
        KZQRule::setLoginPassword(std::nullopt);
        KZQRule::instanceSingleton().resetForLaunch();
        KZQRule::instanceSingleton().nowInLoginMain = true;
        KZQRule::setAppAdver(Json());
        platform::PushClient::shared().reset();
        // mainScreens counts the main screens shown, and the wait below needs exactly one from
        // this pass, hence the reset to zero.
        mainScreens = 0;
        auto screen = show();
        // Held weakly so the end of the pass can check that the login screen is released once its
        // replies are handled.
        std::weak_ptr<KZQBaseViewController> weak = screen;

        screen->goLogin(LoginBean{loginType, "10086", "123456"});
        auto toast = std::dynamic_pointer_cast<KZQToastLoadingView>(screen->loadingDelegate());
        ASSERT_TRUE(toast);
        EXPECT_TRUE(toast->hud() && toast->hud()->isShowing());
        // Dropping the test's own reference leaves only what the pending requests hold, which is
        // what weak.expired() measures later.
        screen.reset();

        // Waits for all three effects (main screen, push tags and stored advert), then lets the
        // remaining queued callbacks finish before the checks.
        ASSERT_TRUE(support::waitUntil(
            [&] {
                return mainScreens == 1 && !platform::PushClient::shared().currentTags().empty() &&
                       !KZQRule::appAdver().is_null();
            },
            "the main screen with the push tags registered"));
        platform::RunLoop::main().runUntilIdle();

        auto login = callsOf("property.login.doLogin").back();
        EXPECT_EQ(login.verb, "POST");
        EXPECT_EQ(login.rawQuery.find("123456"), std::string::npos) << "the password stands in no URL";
        EXPECT_EQ(KZQRule::loginUser(), loginType == 104 ? OptString("10086") : std::nullopt);
        EXPECT_EQ(KZQRule::loginPassword(), loginType == 104 ? OptString("123456") : std::nullopt);
        EXPECT_EQ(KZQRule::uid(), "20001");
        ASSERT_TRUE(KZQRule::accessToken());
        EXPECT_EQ(RunSession::shared().accessToken(), KZQRule::accessToken());
        EXPECT_GE(KZQRule::loginCount(), 1);
        EXPECT_TRUE(KZQRule::instanceSingleton().didSuccessLogin);
        EXPECT_FALSE(KZQRule::instanceSingleton().nowInLoginMain);
        EXPECT_EQ(platform::PushClient::shared().currentTags(),
                  (std::set<std::string>{"community_3001", "community_3002", "steward", "20001"}));
        EXPECT_EQ(platform::PushClient::shared().currentAlias(), "20001");
        EXPECT_TRUE(callsOf("property.steward.pushService.getTags").back().signatureValid);
        EXPECT_FALSE(toast->hud()) << "the spinner leaves after the login";
        EXPECT_TRUE(weak.expired()) << "the login screen goes once its replies are in";
    }
}

// In a refused login, the server answers code 2001 with its message; the screen must show that
// text while no session fields are written and no screen switch happens.
TEST_F(SignInRoad, RefusedLoginShowsTheServerMessageAndStoresNothing) {
    KZQRule::instanceSingleton().nowInLoginMain = true;
    auto screen = show();
    screen->goLogin(LoginBean{104, "10086", "wrong"});
    ASSERT_TRUE(support::waitUntil([&] { return shows("账号或密码错误"); }, "the refusal's message"));
    EXPECT_EQ(callsOf("property.login.doLogin").back().code, 2001);
    EXPECT_EQ(screen->requestsArray().size(), 1u) << "the refused login waits for the next press";
    EXPECT_EQ(KZQRule::loginUser(), std::nullopt);
    EXPECT_EQ(KZQRule::accessToken(), std::nullopt);
    EXPECT_EQ(mainScreens, 0);
    EXPECT_EQ(loginScreens, 0) << "the login screen is showing";
}

// Each case answers getTags with a different list and checks what reaches the push client.
// Duplicates collapse, numbers turn into their text, and only the first fifty distinct values are
// kept, so sixty items with one repeat still yield t0 to t49.
TEST_F(SignInRoad, PushTagsAreAtMostFiftyDistinctTexts) {
    KZQRule::setUid("20001");
    Json sixtyDistinct = Json::array();
    // Starts with t0, and the loop then adds t0 to t58, giving sixty items of which t0 appears
    // twice and 59 are distinct.
    Json sixtyRepeating = Json::array({"t0"});
    std::set<std::string> firstFifty;
    for (int i = 0; i < 60; ++i) {
        sixtyDistinct.push_back("t" + std::to_string(i));
        if (i < 59) sixtyRepeating.push_back("t" + std::to_string(i));
        if (i < 50) firstFifty.insert("t" + std::to_string(i));
    }
    struct Case {
        const char* name;
        Json tags;
        std::set<std::string> expected;
    };
    const Case cases[] = {
        {"a repeated tag counts once", Json::array({"a", "b", "a", "c"}), {"a", "b", "c"}},
        {"numbers become their decimal text", Json::array({12, "x"}), {"12", "x"}},
        {"sixty distinct tags", sixtyDistinct, firstFifty},
        {"sixty tags with a repetition", sixtyRepeating, firstFifty},
        {"no tags", Json::array(), {}},
    };
    auto screen = show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting before each case empties calls(), so the wait below only sees the tag call
        // made for this case.
        platform::PushClient::shared().reset();
        answer("property.steward.pushService.getTags", 0, "", {{"tags", c.tags}});
        screen->netToTagPush();
        ASSERT_TRUE(support::waitUntil([&] { return !platform::PushClient::shared().calls().empty(); },
                                       "the push stand-in's tag call"));
        platform::RunLoop::main().runUntilIdle();
        EXPECT_EQ(platform::PushClient::shared().currentTags(), c.expected);
        EXPECT_EQ(platform::PushClient::shared().currentAlias(), "20001");
    }
}

// The advert reply is stored whole in appAdver in both cases, but a start picture URL is recorded
// only when an entry carries the WPD_START_001 code.
TEST_F(SignInRoad, AdvertsAreStoredAndOnlyAStartAdvertIsCached) {
    KZQRule::setCommunityId(3001);
    auto screen = show();
    struct Case {
        const char* name;
        Json infos;
        bool cached;
    };
    // The picture URL points at the test server so its download can succeed and adverStartUrl can
    // be set.
    const Json startAdvert = Json::array(
        {{{"code", "WPD_START_001"},
          {"advertisementInfo",
           Json::array(
               {{{"imageUrl", "http://" + server->host() + "/pictures/start_advert.png?e=1&token=t"}}})}}});
    const Json homeAdvert = Json::array(
        {{{"code", "WPD_HOME_001"}, {"advertisementInfo", Json::array({{{"imageUrl", "http://x/y.png"}}})}}});
    for (const auto& c :
         {Case{"home advert only", homeAdvert, false}, Case{"start advert", startAdvert, true}}) {
        SCOPED_TRACE(c.name);
        answer("base.AdvertisementService.advertisements", 0, "", {{"infos", c.infos}});
        bool done = false;
        screen->threadToGetAppAdver([&] { done = true; });
        ASSERT_TRUE(support::waitUntil([&] { return done; }, "the advert reply"));
        EXPECT_EQ(KZQRule::appAdver(), c.infos);
        // The start picture is recorded after the reply callback has run, so this case waits for
        // it rather than checking at once.
        if (c.cached)
            EXPECT_TRUE(support::waitUntil([] { return KZQRule::adverStartUrl().has_value(); },
                                           "the start advert picture recorded"));
        else
            EXPECT_FALSE(KZQRule::adverStartUrl().has_value());
    }
    // The last logged request is the second advert call; its params field is JSON text carrying
    // the app id and the community id set above.
    auto advertCall = server->server().requestLog().back();
    auto params = platform::parseJson(advertCall.fields["params"]);
    ASSERT_TRUE(params);
    EXPECT_EQ((*params)["appId"], 2);
    EXPECT_EQ((*params)["communityId"], 3001);
}

// netToGetAppConf reads versionNo from the stored app configuration: it gives 0 with none stored,
// turns the string "7" into 7, and clamps a value beyond int32 to INT32_MAX.
TEST_F(SignInRoad, SmallOperations) {
    KZQRule::setCommunityId(3002);
    auto screen = show();
    EXPECT_EQ(screen->netToGetAppConf().versionNo, 0);
    KZQRule::setAppConf(Json{{"versionNo", "7"}});
    auto conf = screen->netToGetAppConf();
    EXPECT_EQ(conf.communityId, 3002);
    EXPECT_EQ(conf.versionNo, 7);
    KZQRule::setAppConf(Json{{"versionNo", 1e29}});
    EXPECT_EQ(screen->netToGetAppConf().versionNo, INT32_MAX); // clamped, never an out-of-range cast

    struct Case {
        Json sender;
        bool nil;
    };
    // isNilOfSender treats null, empty arrays and objects, whitespace-only text and plain numbers
    // as nil, while a non-empty container or text with a visible character is not nil.
    for (const auto& c :
         {Case{Json(), true}, Case{Json::array(), true}, Case{Json::object(), true}, Case{" \t", true},
          Case{12, true}, Case{Json::array({1}), false}, Case{Json{{"a", 1}}, false}, Case{" a ", false}}) {
        SCOPED_TRACE(c.sender.dump());
        EXPECT_EQ(KZQBaseViewController::isNilOfSender(c.sender), c.nil);
    }
}
