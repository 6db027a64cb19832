// The splash: the launch picture, the start advert with its countdown and skip button, the
// 1-second wait without an advert, and the move on to a login screen that signs in by itself.
#include "LaunchFixture.h"

#include "app/KZQOperateViewController.h"
#include "app/SplashViewController.h"
#include "platform/foundation/AppData.h"
#include "platform/gfx/Image.h"

#include <optional>

using namespace vuvar;
using vuvar::test::LaunchTest;

namespace {

constexpr const char* kKeyMethod = "account.authority.getkey";
constexpr const char* kNoticeMethod = "base.appRdService.appRd";

} // namespace

// Fixture for splash tests: helpers that store a start-position advert in the rules, seed its
// saved picture on disk, and launch straight to the splash.
class Splash : public LaunchTest {
  protected:
    // The advert of the start position, its picture on the stand-in server.
    std::string advertUrl(const std::string& query = "e=1765000000&token=t") const {
        // Tests change only the query, so the part before '?' is what identifies the advert; the
        // default query is the one used when old and new queries don't matter.
        return server->baseUrl() + "/pictures/start_advert.png?" + query;
    }
    // Stores exactly one advert under the start position with the given picture url; the countdown
    // test passes link type 3, while the others keep the default 1.
    void storeAdvert(const std::string& url, std::int64_t linkType = 1) {
        KZQRule::setAppAdver(platform::Json::array(
            {{{"code", "WPD_START_001"},
              {"advertisementInfo", {{{"adId", 1}, {"imageUrl", url}, {"linkType", linkType}}}}}}));
    }
    // The picture of that advert as the last launch saved it.
    void saveAdvertPicture(const std::string& url) {
        // Cuts the query off, e.g. ".../start_advert.png?e=1&token=old" becomes
        // ".../start_advert.png"; if there is no '?', find gives npos and substr keeps the whole
        // url.
        const std::string base = url.substr(0, url.find('?'));
        // A 10×10 white picture, so the countdown test can tell it from the launch picture by its
        // pixel width.
        auto png = platform::Image::withColor(platform::Color::white(), {10, 10})->pngData();
        // The file path comes from the base url alone, so a stored advert with another query still
        // finds this file; a failed ASSERT here only leaves this helper, not the test.
        ASSERT_TRUE(platform::writeFileAtomically(
            KZQRule::adverImagePathWithImageHash(KZQRule::adverImageName(base)), png));
        // Records the base url as saved, which is the same value the not-yet-saved test waits to
        // see written.
        KZQRule::setAdverStartUrl(base);
    }
    // Uses EXPECT, not ASSERT, so it can still return a value; each caller then stops itself with
    // ASSERT_TRUE on a null splash.
    std::shared_ptr<SplashViewController> launchSplash() {
        rememberThisBuild();
        launch();
        auto splash = rootAs<SplashViewController>();
        EXPECT_TRUE(splash);
        return splash;
    }
};

TEST_F(Splash, WithoutAdvertsMovesOnAfterOneSecondToAnAutoLoginScreen) {
    auto splash = launchSplash();
    ASSERT_TRUE(splash);
    // Only a weak reference is kept, so the test does not hold the splash alive, and
    // weak.expired() later shows that the app released it.
    std::weak_ptr<SplashViewController> weak = splash;
    splash.reset();
    EXPECT_FALSE(window->findViewWithText("跳过"));

    // Steps of 0.9 s and 0.1 s bracket the one-second wait: before it neither the login screen nor
    // the notice exists, and right after it both do.
    advance(0.9);
    EXPECT_TRUE(rootAs<SplashViewController>());
    EXPECT_FALSE(delegate->operateController());
    advance(0.1);
    auto login = rootAs<LoginViewController>();
    ASSERT_TRUE(login);
    EXPECT_TRUE(login->autoLogin());
    EXPECT_FALSE(platform::Application::shared().statusBarHidden());
    // The update notice starts in the same moment.
    EXPECT_TRUE(delegate->operateController());

    // The notice request and the release of the splash happen asynchronously, so the test polls;
    // the request count must be exactly one.
    EXPECT_TRUE(support::waitUntil([&] { return requestsFor(kNoticeMethod) == 1 && weak.expired(); },
                                   "the update-notice request and the splash gone"));
    // Only a lower bound on key requests is checked, not an exact count.
    EXPECT_GE(requestsFor(kKeyMethod), 1u);
    EXPECT_TRUE(delegate->connectInfo());
}

// The advert is stored but its picture was never saved, so the splash runs like the no-advert case
// (no skip button, one-second wait) and downloads the picture in the background.
TEST_F(Splash, AdvertNotSavedYetIsFetchedForTheNextLaunch) {
    const std::string url = advertUrl();
    storeAdvert(url);
    auto splash = launchSplash();
    ASSERT_TRUE(splash);
    EXPECT_FALSE(splash->cancelBtn());
    EXPECT_TRUE(splash->openTap());

    advance(1);
    EXPECT_TRUE(rootAs<LoginViewController>());
    const std::string base = url.substr(0, url.find('?'));
    EXPECT_TRUE(support::waitUntil([&] { return KZQRule::adverStartUrl() == base; },
                                   "the start advert picture recorded"));
    EXPECT_TRUE(KZQRule::instanceSingleton().adverImage());
}

// adverTime is the stored countdown setting (nullopt means none is stored); leavingTick is the
// second at which the splash gives way.
struct CountdownCase {
    std::optional<std::string> adverTime;
    int leavingTick;
};

class SplashCountdown : public Splash, public ::testing::WithParamInterface<CountdownCase> {};

TEST_P(SplashCountdown, SavedAdvertShowsUntilTheCountdownRunsOut) {
    // Saved under another query of the same address: still the same advert.
    saveAdvertPicture(advertUrl("e=1&token=old"));
    // Same base address as the saved picture with a different query, so the saved picture is still
    // used.
    storeAdvert(advertUrl("e=2&token=new"), 3);
    KZQRule::setAdverTime(GetParam().adverTime);
    auto splash = launchSplash();
    ASSERT_TRUE(splash);
    EXPECT_TRUE(window->findViewWithText("跳过"));
    EXPECT_FALSE(splash->openTap());
    // The saved picture, not the launch picture.
    auto shown = splash->mainImageView()->image();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pixelWidth(), 10);

    // Every whole second before leavingTick, the same splash stays root; e.g. for "5" it stays
    // through ticks 1 to 5 and leaves on tick 6.
    for (int tick = 1; tick < GetParam().leavingTick; ++tick) {
        advance(1);
        ASSERT_EQ(rootAs<SplashViewController>(), splash) << "tick " << tick;
    }
    advance(1);
    auto login = rootAs<LoginViewController>();
    ASSERT_TRUE(login);
    EXPECT_TRUE(login->autoLogin());
}

// With no stored time the splash leaves on tick 4; with "5" it leaves on tick 6.
INSTANTIATE_TEST_SUITE_P(Launch, SplashCountdown,
                         ::testing::Values(CountdownCase{std::nullopt, 4}, CountdownCase{"5", 6}));

TEST_F(Splash, SkipLeavesAtOnceAndNothingFollowsLater) {
    saveAdvertPicture(advertUrl());
    storeAdvert(advertUrl());
    auto splash = launchSplash();
    ASSERT_TRUE(splash);
    // A weak reference only, so expired() can show that the splash was released after the skip.
    std::weak_ptr<SplashViewController> weak = splash;
    splash.reset();

    // A tap on the advert itself opens nothing.
    window->tap({window->bounds().width / 2, window->bounds().height / 2});
    EXPECT_TRUE(rootAs<SplashViewController>());

    // tapViewWithText reports whether a view with that text was found and tapped; the skip moves
    // on at once, without any advance of the clock.
    ASSERT_TRUE(window->tapViewWithText("跳过"));
    auto login = rootAs<LoginViewController>();
    ASSERT_TRUE(login);
    EXPECT_TRUE(login->autoLogin());
    auto notice = delegate->operateController();
    EXPECT_TRUE(notice);

    // Ten seconds is past any countdown; the timer left over from the splash must not replace the
    // login screen that is already there.
    advance(10);
    EXPECT_EQ(rootAs<LoginViewController>(), login);
    EXPECT_TRUE(support::waitUntil([&] { return requestsFor(kNoticeMethod) == 1 && weak.expired(); },
                                   "the update-notice request and the splash gone"));
}

// After another controller becomes root, neither the splash's timer nor a direct call changes the
// root or starts the update notice.
TEST_F(Splash, ActsOnlyWhileItIsTheWindowsRoot) {
    auto splash = launchSplash();
    ASSERT_TRUE(splash);
    auto other = platform::ViewController::create();
    window->setRootViewController(other);

    // Five seconds is past the one-second no-advert wait, so the timer has also fired while the
    // splash is not root.
    advance(5);
    splash->goToLoginViewController();
    EXPECT_EQ(window->rootViewController(), other);
    EXPECT_FALSE(delegate->operateController());
}

// height is the main screen height in points (the width is fixed at 375); name is the launch
// picture expected for it.
struct LaunchImageCase {
    double height;
    const char* name;
};

class LaunchImage : public LaunchTest, public ::testing::WithParamInterface<LaunchImageCase> {};

TEST_P(LaunchImage, FitsTheScreenClass) {
    platform::Screen::main().setSize({375, GetParam().height});
    EXPECT_EQ(SplashViewController::launchImageName(), GetParam().name);
}

// 812 maps to 773h, 736 and 667 map to 667h, and 568 and 480 map to their own names; 479, below
// every listed height, maps to 568h.
INSTANTIATE_TEST_SUITE_P(
    Launch, LaunchImage,
    ::testing::Values(LaunchImageCase{812, "Default-773h"}, LaunchImageCase{736, "Default-667h"},
                      LaunchImageCase{667, "Default-667h"}, LaunchImageCase{568, "Default-568h"},
                      LaunchImageCase{480, "Default-480h"}, LaunchImageCase{479, "Default-568h"}));
