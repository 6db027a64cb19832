// The launch through the application delegate: the outside services, the window, the choice
// between the new-feature guide and the splash, the picture-cache key, URLs handed back by other
// apps, and the guide itself.
#include "LaunchFixture.h"

#include "app/IWNewfeatureViewController.h"
#include "app/KZQTabBarController.h"
#include "app/SplashViewController.h"
#include "platform/foundation/Settings.h"
#include "platform/gfx/Image.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace vuvar;
using vuvar::test::LaunchTest;

namespace {

std::vector<std::string> callNames(const std::vector<platform::Json>& calls) {
    std::vector<std::string> names;
    for (const auto& call : calls)
        names.push_back(call["call"].get<std::string>());
    return names;
}

} // namespace

// ---- root choice ----

struct RootCase {
    // Used by the name generator in the instantiation below, so each case reads as
    // RootChoice/FirstInstall, SameBuild or OtherBuild.
    const char* name;
    std::optional<std::string> stored; // "=" stands for this build's number
    // True when the guide must be the root after launch; false when the splash must be.
    bool expectGuide;
};

class RootChoice : public LaunchTest, public ::testing::WithParamInterface<RootCase> {};

// A case with no stored value leaves the key unset, as on a first install. Take "OtherBuild": it
// stores "0", which differs from bundleVersion(), so the guide shows. Then the key is overwritten
// with this build's number, just as it is in the other two cases.
TEST_P(RootChoice, GuideOncePerBuildNumberElseSplash) {
    const auto& c = GetParam();
    if (c.stored)
        platform::UserDefaults::standard().setString(AppDelegate::kGuideBuildKey,
                                                     *c.stored == "=" ? bundleVersion() : *c.stored);
    launch();
    // Exactly one of the two roots is expected, so these two checks together rule out both roots
    // and neither root.
    EXPECT_EQ(rootAs<IWNewfeatureViewController>() != nullptr, c.expectGuide);
    EXPECT_EQ(rootAs<SplashViewController>() != nullptr, !c.expectGuide);
    // Stored before anyone touches the guide, so the next launch of this build opens the splash.
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(AppDelegate::kGuideBuildKey), bundleVersion());
    // The status bar is hidden whichever root was chosen.
    EXPECT_TRUE(platform::Application::shared().statusBarHidden());
}

INSTANTIATE_TEST_SUITE_P(Launch, RootChoice,
                         ::testing::Values(RootCase{"FirstInstall", std::nullopt, true},
                                           RootCase{"SameBuild", "=", false},
                                           RootCase{"OtherBuild", "0", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LaunchTest, SecondLaunchOfTheSameBuildOpensTheSplash) {
    launch();
    ASSERT_TRUE(rootAs<IWNewfeatureViewController>());
    // Clearing the root makes the next check see only what the second launch installs. Otherwise
    // it could pass on the guide left over from the first launch.
    window->setRootViewController(nullptr);
    launch();
    EXPECT_TRUE(rootAs<SplashViewController>());
}

// ---- services, window, keyboard ----

struct PushCase {
    // The system version the device reports during the test.
    const char* system;
    // The name of the first push-client call that this version must produce.
    const char* registration;
};

class PushSetUp : public LaunchTest, public ::testing::WithParamInterface<PushCase> {};

// Only the registration call depends on the system version: "9.3.2" uses
// registerForRemoteNotification and "10.0" uses the Config variant. Both pass types 7. Start then
// gets the configured key, production mode, the launch options unchanged and no advertising
// identifier, and registrationID is requested last.
TEST_P(PushSetUp, RegistersThenStartsWithTheKeyAndAsksForTheIdentifier) {
    platform::Device::current().setSystemVersionOverride(std::string(GetParam().system));
    const platform::Json options = {{"remoteNotification", {{"cmd", 1}}}};
    launch(options);
    auto& push = platform::PushClient::shared();
    ASSERT_EQ(push.callNames(),
              (std::vector<std::string>{GetParam().registration, "startWithAppKey", "registrationID"}));
    EXPECT_EQ(push.calls()[0]["types"], 7);
    const auto& start = push.calls()[1];
    EXPECT_EQ(start["appKey"], platform::Settings::shared().string("push.appKey"));
    EXPECT_EQ(start["apsForProduction"], true);
    EXPECT_EQ(start["launchOptions"], options);
    EXPECT_TRUE(start["advertisingIdentifier"].is_null());
}

INSTANTIATE_TEST_SUITE_P(Launch, PushSetUp,
                         ::testing::Values(PushCase{"9.3.2", "registerForRemoteNotification"},
                                           PushCase{"10.0", "registerForRemoteNotificationConfig"}));

TEST_F(LaunchTest, SetsUpShareAnalyticsKeyboardAndWindow) {
    launch();
    const auto& settings = platform::Settings::shared();

    auto& share = platform::ShareClient::shared();
    EXPECT_EQ(callNames(share.calls()),
              (std::vector<std::string>{"setAppKey", "setQQ", "setWeChat", "openSinaSSO"}));
    // One key for both services.
    EXPECT_EQ(share.appKey(), settings.string("analytics.appKey"));
    const auto& qq = share.calls()[1];
    // The QQ registration URL carries no scheme separator, and the WeChat registration reuses the
    // very same string.
    EXPECT_EQ(qq["url"].get<std::string>().find("://"), std::string::npos);
    EXPECT_EQ(share.calls()[2]["url"], qq["url"]);

    auto& analytics = platform::AnalyticsClient::shared();
    EXPECT_TRUE(analytics.isStarted());
    // Analytics starts with logging off. Its app version is the bundle's short version string.
    EXPECT_FALSE(analytics.logEnabled());
    EXPECT_EQ(analytics.appVersion(), platform::Bundle::main().infoValue("CFBundleShortVersionString"));
    ASSERT_FALSE(analytics.events().empty());
    // The first analytics event records report policy 1 and the channel.
    EXPECT_EQ(analytics.events()[0]["reportPolicy"], 1);
    EXPECT_EQ(analytics.events()[0]["channel"], "KZQ_OWNER");

    // All off at launch; the screens switch them on while they show.
    const auto& changes = platform::KeyboardManager::shared().changes();
    // Guards the five-element slice below. Changes made later by screens may follow and are not
    // checked.
    ASSERT_GE(changes.size(), 5u);
    const std::vector<std::pair<std::string, bool>> launchOff = {
        {"enable", false},
        {"enableAutoToolbar", false},
        {"shouldResignOnTouchOutside", false},
        {"shouldToolbarUsesTextFieldTintColor", false},
        {"enableAutoToolbar", false}};
    // Order matters here: enableAutoToolbar is switched off twice, first and last.
    EXPECT_EQ(std::vector(changes.begin(), changes.begin() + 5), launchOff);

    ASSERT_TRUE(window);
    EXPECT_EQ(platform::Window::keyWindow(), window);
    EXPECT_EQ(window->frame(), platform::Screen::main().bounds());
    // Launch cancels local notifications exactly once. LifeCycleHooksAndQuickActions relies on
    // this count to see the second cancel.
    EXPECT_EQ(platform::Application::shared().localNotificationCancels(), 1);
    EXPECT_EQ(AppDelegate::shared(), delegate);
}

TEST_F(LaunchTest, LifeCycleHooksAndQuickActions) {
    launch();
    auto& app = platform::Application::shared();
    // Coming to the foreground cancels local notifications again, raising the count from 1 to 2.
    delegate->applicationWillEnterForeground(app);
    EXPECT_EQ(app.localNotificationCancels(), 2);
    delegate->applicationDidBecomeActive(app);
    EXPECT_EQ(callNames(platform::ShareClient::shared().calls()).back(), "applicationDidBecomeActive");

    auto root = window->rootViewController();
    bool completed = false;
    // None of the three shortcut types, known or not, calls the completion handler or replaces the
    // root.
    for (const char* type : {"authorization", "commonalenquire", "other"})
        delegate->application_performActionForShortcutItem_completionHandler(app, type,
                                                                             [&](bool) { completed = true; });
    EXPECT_FALSE(completed);
    EXPECT_EQ(window->rootViewController(), root);
}

TEST_F(LaunchTest, RunWideValuesLiveInTheRunSession) {
    launch();
    // Both values start empty after launch.
    EXPECT_FALSE(delegate->connectInfo());
    EXPECT_FALSE(delegate->accessToken());
    auto key = std::make_shared<AuthorityConnect>();
    // The delegate's setters store into RunSession. The check compares pointer identity, so the
    // same object must come back.
    delegate->setConnectInfo(key);
    delegate->setAccessToken("T1");
    EXPECT_EQ(RunSession::shared().connectInfo(), key);
    EXPECT_EQ(RunSession::shared().accessToken(), "T1");
}

TEST_F(LaunchTest, ScreensLeaveForTheLoginScreenAndTheTabBar) {
    launch();
    auto screen = KZQBaseViewController::create();
    window->setRootViewController(screen);
    // turnFromLogin replaces the root with the login screen at once.
    screen->turnFromLogin();
    EXPECT_TRUE(rootAs<LoginViewController>());

    // The previous step replaced the root, so the screen is put back before the second hop.
    window->setRootViewController(screen);
    screen->goMain();
    // goMain takes effect only once the main run loop drains, so the root is checked after that.
    platform::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(rootAs<KZQTabBarController>());
}

// ---- picture-cache key ----

struct KeyCase {
    const char* url;
    const char* key;
};

class PictureCacheKey : public LaunchTest, public ::testing::WithParamInterface<KeyCase> {};

// The key drops only query items named exactly "e" or "token", keeping the rest in their order.
// Take "?e=1&w=100&token=t": it becomes "?w=100". When no item is left, the "?" and any fragment
// go too. A bare "?", a URL without a path, a file URL and a relative path are left as they are.
// Matching is by exact, case-sensitive name, so "ex" and "E" stay.
TEST_P(PictureCacheKey, DropsChangingItemsKeepsTheRest) {
    launch();
    EXPECT_EQ(platform::PictureCache::shared().cacheKeyForURL(GetParam().url), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(
    Launch, PictureCacheKey,
    ::testing::Values(KeyCase{"http://h.example/p/a.png?e=1765&token=abc", "http://h.example/p/a.png"},
                      KeyCase{"http://h.example/p/a.png?token=zzz&e=9", "http://h.example/p/a.png"},
                      KeyCase{"http://h.example/p/a.png?e=1&w=100&token=t", "http://h.example/p/a.png?w=100"},
                      KeyCase{"http://h.example/p/a.png?w=1&e=2&h=3&token=4",
                              "http://h.example/p/a.png?w=1&h=3"},
                      KeyCase{"http://h.example/a.png?ex=1&E=2&e=3", "http://h.example/a.png?ex=1&E=2"},
                      KeyCase{"http://127.0.0.1:8080/a.png?e=1&token=t#top", "http://127.0.0.1:8080/a.png"},
                      KeyCase{"http://h.example/a.png?", "http://h.example/a.png?"},
                      KeyCase{"http://h.example/a.png", "http://h.example/a.png"},
                      KeyCase{"http://h.example?e=1", "http://h.example?e=1"},
                      KeyCase{"file:///a.png?e=1", "file:///a.png?e=1"}, KeyCase{"a.png?e=1", "a.png?e=1"}));

// ---- URLs handed back by other apps ----

struct UrlCase {
    const char* name;
    // Whether the WeChat client is scripted to take the URL.
    bool weChatTakes;
    // Whether the share client is scripted to take the URL.
    bool shareTakes;
    // The expected result of both callbacks.
    bool handled;
    // The share calls expected from handleOpenURL.
    std::vector<std::string> handleShareCalls;
    // The share calls expected from the openURL callback.
    std::vector<std::string> openShareCalls;
};

class OpenURL : public LaunchTest, public ::testing::WithParamInterface<UrlCase> {};

// handleOpenURL asks WeChat first and reaches the share client only when WeChat declines; in
// "WeChats" no share call is made. The openURL callback always calls
// handleOpenURLWithWeChatReceiver. It adds handleOpenURL only when neither WeChat nor the share
// client took the URL, as in "Nobodys".
TEST_P(OpenURL, EachCallbackAsksTheClientsInItsOrder) {
    const auto& c = GetParam();
    const std::string url = "wxapp://pay/?ret=0";
    launch();
    auto& app = platform::Application::shared();
    auto& share = platform::ShareClient::shared();
    if (c.weChatTakes) platform::WeChatClient::shared().scriptURL(url, platform::WeChatResponse{});

    // Resetting clears the calls made at launch and by the previous callback. takeURL is set again
    // after each reset.
    share.reset();
    if (c.shareTakes) share.takeURL(url);
    EXPECT_EQ(delegate->application_handleOpenURL(app, url), c.handled);
    EXPECT_EQ(callNames(share.calls()), c.handleShareCalls);

    share.reset();
    if (c.shareTakes) share.takeURL(url);
    EXPECT_EQ(delegate->application_openURL_sourceApplication_annotation(app, url, "com.other", nullptr),
              c.handled);
    EXPECT_EQ(callNames(share.calls()), c.openShareCalls);
}

INSTANTIATE_TEST_SUITE_P(
    Launch, OpenURL,
    ::testing::Values(
        UrlCase{"WeChats", true, false, true, {}, {"handleOpenURLWithWeChatReceiver"}},
        UrlCase{"Shares", false, true, true, {"handleOpenURL"}, {"handleOpenURLWithWeChatReceiver"}},
        UrlCase{"Nobodys",
                false,
                false,
                false,
                {"handleOpenURL"},
                {"handleOpenURLWithWeChatReceiver", "handleOpenURL"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the new-feature guide ----

class Guide : public LaunchTest {
  protected:
    // Launching with no stored build makes the guide the root. Layout runs first so that scrollTo
    // can work from a real page width.
    std::shared_ptr<IWNewfeatureViewController> launchGuide() {
        launch();
        auto guide = rootAs<IWNewfeatureViewController>();
        EXPECT_TRUE(guide);
        window->layoutIfNeeded();
        return guide;
    }
    void scrollTo(IWNewfeatureViewController& guide, double pages) {
        auto scroll = guide.scrollView();
        // Fractional pages are allowed: 2.5 pages on a 320-wide view gives an x offset of 800.
        scroll->setContentOffset({pages * scroll->bounds().width, 0});
    }
};

TEST_F(Guide, PageDotsFollowTheNearerPageAndHideOnTheLast) {
    auto guide = launchGuide();
    ASSERT_TRUE(guide);
    auto dots = guide->pageControl();
    ASSERT_TRUE(dots);
    EXPECT_EQ(dots->numberOfPages(), 4);
    // One page of content for each page dot.
    EXPECT_EQ(guide->scrollView()->contentSize().width, 4 * window->bounds().width);

    struct Step {
        double pages;
        int page;
        bool hidden;
    };
    // The dot follows the nearer page, with half a page going forward: 0.49 shows 0, 0.5 shows 1
    // and 2.6 shows 3. The dots hide only while the last page is nearest.
    for (const auto& step : {Step{0.49, 0, false}, Step{0.5, 1, false}, Step{2.6, 3, true}, Step{3, 3, true},
                             Step{2, 2, false}}) {
        scrollTo(*guide, step.pages);
        EXPECT_EQ(dots->currentPage(), step.page) << step.pages;
        EXPECT_EQ(dots->isHidden(), step.hidden) << step.pages;
        // The skip button stays over every page; the start button shows on the last one only.
        EXPECT_TRUE(window->findViewWithText("跳过")) << step.pages;
        // The start button appears only beyond 2.5 pages, which is exactly when the last page is
        // the nearer one.
        EXPECT_EQ(window->findViewWithText("即刻体验") != nullptr, step.pages > 2.5) << step.pages;
    }
}

TEST_F(Guide, APageGetsItsPictureWhenItFirstComesIntoView) {
    auto guide = launchGuide();
    ASSERT_TRUE(guide);
    auto pictures = [&] {
        std::string shown;
        for (int page = 0; page < IWNewfeatureViewController::kPageCount; ++page) {
            auto view = guide->pageView(page);
            // '#' marks a page whose view has a picture; '.' marks one without.
            shown += view && view->image() ? '#' : '.';
        }
        return shown;
    };
    // The first frame needs the first page alone; a page half in view has its picture, and a page
    // that went out of view keeps it.
    EXPECT_EQ(pictures(), "#...");
    for (const auto& [pages, shown] : std::vector<std::pair<double, std::string>>{
             {0.3, "##.."}, {1, "##.."}, {2.5, "####"}, {0, "####"}}) {
        scrollTo(*guide, pages);
        EXPECT_EQ(pictures(), shown) << pages;
    }
    EXPECT_EQ(guide->pageView(3)->image(), platform::Image::named("new_feature_4"));
    // The picture is sized to the window, not kept at the image's own size.
    EXPECT_EQ(guide->pageView(3)->image()->size(), window->bounds().size());
}

class GuideStart : public Guide, public ::testing::WithParamInterface<const char*> {};

TEST_P(GuideStart, LeadsToALoginScreenThatDoesNotSignInByItself) {
    // Stored credentials make sure the login screen was given something it could sign in with, yet
    // it still does not.
    KZQRule::setLoginUser("10086");
    KZQRule::setLoginPassword("123456");
    auto guide = launchGuide();
    ASSERT_TRUE(guide);
    scrollTo(*guide, 3);
    std::weak_ptr<IWNewfeatureViewController> weak = guide;
    // The test drops its own reference so that the expired check below shows the guide is released
    // once it is replaced.
    guide.reset();

    ASSERT_TRUE(window->tapViewWithText(GetParam()));
    auto login = rootAs<LoginViewController>();
    ASSERT_TRUE(login);
    EXPECT_FALSE(login->autoLogin());
    EXPECT_FALSE(platform::Application::shared().statusBarHidden());
    EXPECT_TRUE(weak.expired());

    // Draining the run loop and waiting two seconds gives any deferred request time to start; none
    // does.
    platform::RunLoop::main().runUntilIdle();
    advance(2);
    EXPECT_TRUE(login->requestsArray().empty());
    EXPECT_FALSE(login->isRequestRunning());
    // A run that started with the guide asks for no update.
    EXPECT_FALSE(delegate->operateController());
}

// Both the skip button and the start button must lead to the same login screen.
INSTANTIATE_TEST_SUITE_P(Launch, GuideStart, ::testing::Values("跳过", "即刻体验"));
