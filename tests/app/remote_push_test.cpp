// Remote notifications through the application delegate, on the app's own main screen: the
// foreground alert, taps while inactive and in the notification centre, the notification that
// launched the app, and the landing each one leads to.
#include "LaunchFixture.h"

#include "app/KZQTabBarController.h"
#include "app/SplashViewController.h"
#include "core/KZQRemotePushBaseViewController.h"
#include "core/KZQRemotePushHandler.h"
#include "core/PageTargets.h"
#include "tests/core/RoutedScreen.h"
#include "tests/support/SignedIn.h"
#include "uikit/UIColorCommon.h"

#include <optional>
#include <string>
#include <vector>

using namespace vuvar;
using platform::ApplicationState;
using platform::Json;
using vuvar::test::LaunchTest;
using vuvar::test::RoutedScreen;

namespace {

// A notification that opens the steward reports (page code 4), with its text.
Json notification(const std::string& bid, const std::string& alert = "新的管家报告") {
    return Json{{"aps", {{"alert", alert}, {"sound", "default"}}}, {"cmd", 0}, {"bid", bid}};
}

} // namespace

class RemotePush : public LaunchTest {
  protected:
    void SetUp() override {
        LaunchTest::SetUp();
        // A system with the notification centre, whose taps the app hears of.
        platform::Device::current().setSystemVersionOverride(std::string("10.0"));
        launch();
        // The signed-in main screen, whose screens the landings cover (signed in, so that the
        // home page's own requests do not send it back to the login screen).
        support::signInAsSteward();
        tabs = KZQTabBarController::create();
        window->setRootViewController(tabs);
        PageTargets::shared() = test::routedScreenTargets();
        platform::ViewController::resetRefusedPresentations();
    }
    void TearDown() override {
        tabs.reset();
        LaunchTest::TearDown();
    }

    static platform::PushClient& push() { return platform::PushClient::shared(); }
    void deliver(const Json& userInfo, ApplicationState state) {
        ASSERT_TRUE(push().deliverNotification(userInfo, state));
    }
    // In front, the system offers its banner, then the app hears of the notification.
    void arriveInFront(const Json& userInfo) {
        ASSERT_TRUE(push().presentNotification(userInfo));
        deliver(userInfo, ApplicationState::active);
    }
    void tapInCentre(const Json& userInfo) { ASSERT_TRUE(push().tapNotification(userInfo)); }

    std::vector<std::shared_ptr<platform::AlertView>> pushAlerts() const {
        std::vector<std::shared_ptr<platform::AlertView>> alerts;
        for (const auto& alert : platform::AlertView::visibleAlerts())
            if (alert->title() == AppDelegate::kPushAlertTitle) alerts.push_back(alert);
        return alerts;
    }
    void tapAlertButton(const char* title) { ASSERT_TRUE(window->tapViewWithText(title)) << title; }

    // The page code of the parked notification, or none.
    std::optional<std::string> parked() const {
        auto model = KZQRule::instanceSingleton().remotePushModel;
        if (!model) return std::nullopt;
        return model->bid;
    }
    // The page codes of the landings presented, bottom to top.
    std::vector<std::string> landings() const {
        std::vector<std::string> codes;
        for (auto screen = tabs->presentedViewController(); screen;
             screen = screen->presentedViewController()) {
            auto handler = std::dynamic_pointer_cast<KZQRemotePushHandler>(screen);
            codes.push_back(handler ? handler->baseViewController()->model().bid : "(not a landing)");
        }
        return codes;
    }

    std::shared_ptr<KZQTabBarController> tabs;
};

// ---- the table of delivery ways ----

enum class Way { active, inactive, background, tap };
enum class Before { nothing, parked, alertUp };

struct DeliveryCase {
    const char* name;
    Way way;
    Before before;
    bool valid;
    // What follows: the alerts on screen, the parked page code ("" for none), the landing's page
    // code ("" for none) once every delay has passed.
    std::size_t alerts;
    const char* parkedAfter;
    const char* landing;
};

class DeliveryWays : public RemotePush, public ::testing::WithParamInterface<DeliveryCase> {};

TEST_P(DeliveryWays, AlertParkOrPresent) {
    const auto& c = GetParam();
    // An earlier notification: its alert up, or "忽略" tapped, which leaves it parked.
    if (c.before != Before::nothing) {
        arriveInFront(notification("A0004", "旧的"));
        if (c.before == Before::parked) tapAlertButton(AppDelegate::kPushAlertIgnore);
    }
    const int completions = push().completionsReported();
    Json userInfo = notification("A0005", "新的");
    if (!c.valid) userInfo.erase("cmd");
    switch (c.way) {
    case Way::active:
        arriveInFront(userInfo);
        break;
    case Way::inactive:
        deliver(userInfo, ApplicationState::inactive);
        break;
    case Way::background:
        deliver(userInfo, ApplicationState::background);
        break;
    case Way::tap:
        tapInCentre(userInfo);
        break;
    }
    // Every way reports completion at once, whatever it did.
    EXPECT_EQ(push().completionsReported(), completions + (c.way == Way::active ? 2 : 1));
    EXPECT_EQ(push().calls().back().value("call", ""), "handleRemoteNotification");
    // Nothing is presented before its delay.
    advance(0.45);
    EXPECT_TRUE(landings().empty());

    advance(3.0);
    EXPECT_EQ(pushAlerts().size(), c.alerts);
    EXPECT_EQ(parked().value_or(""), c.parkedAfter);
    const std::vector<std::string> expected =
        *c.landing ? std::vector<std::string>{c.landing} : std::vector<std::string>{};
    EXPECT_EQ(landings(), expected);
    EXPECT_EQ(platform::ViewController::refusedPresentations(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    RemotePush, DeliveryWays,
    ::testing::Values(
        // In front: the alert, and the model parked (in place of one left by "忽略").
        DeliveryCase{"ActiveShowsTheAlertAndParks", Way::active, Before::nothing, true, 1, "A0005", ""},
        DeliveryCase{"ActiveReplacesAParkedOne", Way::active, Before::parked, true, 1, "A0005", ""},
        // One alert at a time: the second notification is dropped.
        DeliveryCase{"ActiveWhileTheAlertIsUpIsDropped", Way::active, Before::alertUp, true, 1, "A0004", ""},
        // A tap is presented, and wins over whatever was parked (the alert stays until answered).
        DeliveryCase{"InactiveTapIsPresented", Way::inactive, Before::nothing, true, 0, "", "A0005"},
        DeliveryCase{"InactiveTapWinsOverAParkedOne", Way::inactive, Before::parked, true, 0, "", "A0005"},
        DeliveryCase{"InactiveTapWhileTheAlertIsUp", Way::inactive, Before::alertUp, true, 1, "", "A0005"},
        DeliveryCase{"CentreTapIsPresented", Way::tap, Before::nothing, true, 0, "", "A0005"},
        DeliveryCase{"CentreTapWinsOverAParkedOne", Way::tap, Before::parked, true, 0, "", "A0005"},
        DeliveryCase{"CentreTapWhileTheAlertIsUp", Way::tap, Before::alertUp, true, 1, "", "A0005"},
        // In the background nothing happens.
        DeliveryCase{"BackgroundDoesNothing", Way::background, Before::nothing, true, 0, "", ""},
        DeliveryCase{"BackgroundKeepsTheParkedOne", Way::background, Before::parked, true, 0, "A0004", ""},
        // A notification without a command changes nothing, whichever way it comes.
        DeliveryCase{"InvalidInFront", Way::active, Before::nothing, false, 0, "", ""},
        DeliveryCase{"InvalidInFrontKeepsTheParkedOne", Way::active, Before::parked, false, 0, "A0004", ""},
        DeliveryCase{"InvalidInactive", Way::inactive, Before::parked, false, 0, "A0004", ""},
        DeliveryCase{"InvalidCentreTap", Way::tap, Before::alertUp, false, 1, "A0004", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Which notifications can be opened: a command, and for a native page its code, for a web page its
// address; any other command is opened too (its landing shows nothing and closes). Only those are
// presented when tapped.
TEST_F(RemotePush, OnlyANotificationThatCanBeOpenedIsPresented) {
    const struct {
        const char* name;
        Json userInfo;
        bool valid;
    } cases[] = {
        {"no cmd", {{"bid", "A0004"}, {"url", "http://127.0.0.1/a"}}, false},
        {"cmd 1 with an empty url", {{"cmd", 1}, {"url", ""}, {"bid", "A0004"}}, false},
        {"cmd 1 without a url", {{"cmd", 1}, {"bid", "A0004"}}, false},
        {"cmd 1 with a url", {{"cmd", 1}, {"url", "http://127.0.0.1/a"}}, true},
        {"cmd 0 with an empty bid", {{"cmd", 0}, {"bid", ""}, {"url", "http://127.0.0.1/a"}}, false},
        {"cmd 0 with a bid", {{"cmd", 0}, {"bid", "A0004"}}, true},
        {"cmd 0 as text with a bid", {{"cmd", "0"}, {"bid", "A0004"}}, true},
        {"cmd 2", {{"cmd", 2}}, true},
        {"not a dictionary", Json::array({1, 2}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RemotePushModel::fromUserInfo(c.userInfo).isValidRemotePush(), c.valid);
        tapInCentre(c.userInfo);
        advance(1.0);
        EXPECT_EQ(landings().size(), c.valid ? 1u : 0u);
        if (auto landing = tabs->presentedViewController()) {
            landing->dismissViewControllerAnimated(false);
            advance(1.0);
        }
    }
}

// ---- the alert ----

TEST_F(RemotePush, TheAlertShowsTheNotificationsTextOrADefault) {
    struct Case {
        Json aps;
        const char* message;
    };
    const Case cases[] = {
        {Json{{"alert", "停水通知"}}, "停水通知"},
        {Json{{"alert", ""}}, AppDelegate::kPushAlertDefaultMessage},
        {Json{{"sound", "default"}}, AppDelegate::kPushAlertDefaultMessage},
        {Json{{"alert", {{"body", "结构化的"}}}}, AppDelegate::kPushAlertDefaultMessage},
        {Json("不是字典"), AppDelegate::kPushAlertDefaultMessage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aps.dump());
        arriveInFront(Json{{"aps", c.aps}, {"cmd", 1}, {"url", "http://www.vuvar.example/n"}});
        auto alerts = pushAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->message(), c.message);
        EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), AppDelegate::kPushAlertIgnore);
        EXPECT_EQ(alerts[0]->buttonTitleAtIndex(1), AppDelegate::kPushAlertOpen);
        EXPECT_TRUE(delegate->isShowingPushMsg());
        tapAlertButton(AppDelegate::kPushAlertIgnore);
        EXPECT_FALSE(delegate->isShowingPushMsg());
    }
    // The system's banner shows too, with badge, sound and alert.
    EXPECT_EQ(push().presentationOptions(), std::vector<int>(std::size(cases), 7));
}

// An alert that could not be shown (no key window) does not stand in the way of the next one.
TEST_F(RemotePush, AnAlertThatCouldNotShowBlocksNoLaterOne) {
    platform::Window::create()->makeKeyAndVisible(); // the key window, gone at once
    ASSERT_FALSE(platform::Window::keyWindow());
    arriveInFront(notification("A0004"));
    EXPECT_TRUE(pushAlerts().empty());
    EXPECT_FALSE(delegate->isShowingPushMsg());
    EXPECT_EQ(parked(), "A0004") << "left for the home page";

    window->makeKeyAndVisible();
    arriveInFront(notification("A0005"));
    EXPECT_EQ(pushAlerts().size(), 1u);
    EXPECT_EQ(parked(), "A0005");
}

TEST_F(RemotePush, OpenPresentsOneSecondLaterOverTheScreenOnTopIgnoreLeavesItParked) {
    // On a pushed screen of the steward tab.
    tabs->setSelectedIndex(1);
    auto stack = std::dynamic_pointer_cast<platform::NavigationController>(tabs->selectedViewController());
    auto pushed = RoutedScreen::create("pushed");
    stack->pushViewController(pushed, false);

    arriveInFront(notification("A0004"));
    tapAlertButton(AppDelegate::kPushAlertOpen);
    EXPECT_FALSE(delegate->isShowingPushMsg());
    advance(0.95);
    EXPECT_TRUE(landings().empty());
    advance(0.1);
    ASSERT_EQ(landings(), std::vector<std::string>{"A0004"});
    EXPECT_FALSE(parked());
    EXPECT_FALSE(delegate->pushPresentingController());
    // The landing opened the steward reports on its own stack.
    auto handler = std::dynamic_pointer_cast<KZQRemotePushHandler>(tabs->presentedViewController());
    advance(0.5);
    ASSERT_EQ(handler->viewControllers().size(), 2u);
    EXPECT_EQ(std::dynamic_pointer_cast<RoutedScreen>(handler->topViewController())->target,
              "StewardReportViewController");
    EXPECT_EQ(stack->topViewController(), pushed) << "the tab's own stack is left as it was";

    // "忽略": nothing now, the model waits for the home page.
    handler->dismissViewControllerAnimated(false);
    arriveInFront(notification("A0005"));
    tapAlertButton(AppDelegate::kPushAlertIgnore);
    advance(3);
    EXPECT_TRUE(landings().empty());
    EXPECT_EQ(parked(), "A0005");
}

// The system's banner and the app's alert are the same notification: tapping both opens it once.
TEST_F(RemotePush, OpenAfterABannerTapOfTheSameNotificationLandsOnce) {
    for (bool bannerFirst : {true, false}) {
        SCOPED_TRACE(bannerFirst ? "banner, then 查看" : "查看, then banner");
        const Json userInfo = notification("A0004");
        arriveInFront(userInfo);
        if (bannerFirst) {
            tapInCentre(userInfo);
            tapAlertButton(AppDelegate::kPushAlertOpen);
        } else {
            tapAlertButton(AppDelegate::kPushAlertOpen);
            advance(0.3);
            tapInCentre(userInfo);
        }
        for (int i = 0; i < 30; ++i)
            advance(0.1);
        EXPECT_EQ(landings(), std::vector<std::string>{"A0004"});
        EXPECT_FALSE(parked());
        EXPECT_EQ(platform::ViewController::refusedPresentations(), 0);
        auto handler = std::dynamic_pointer_cast<KZQRemotePushHandler>(tabs->presentedViewController());
        ASSERT_TRUE(handler);
        EXPECT_EQ(handler->viewControllers().size(), 2u) << "the landing opened its page";
        handler->dismissViewControllerAnimated(false);
    }
}

// The latest tap wins: an earlier tap's presentation, still pending, gives way.
TEST_F(RemotePush, ALaterTapReplacesAnEarlierOnesPendingPresentation) {
    deliver(notification("A0004"), ApplicationState::inactive);
    advance(0.6);
    tapInCentre(notification("A0005"));
    advance(2);
    EXPECT_EQ(landings(), std::vector<std::string>{"A0005"});
    EXPECT_FALSE(parked());
}

// What a sign-out calls: a parked notification and its pending presentation are gone.
TEST_F(RemotePush, DroppingTheRunTimeStateCallsOffAPendingPresentation) {
    deliver(notification("A0004"), ApplicationState::inactive);
    KZQRule::instanceSingleton().dropRemotePush();
    arriveInFront(notification("A0005"));
    tapAlertButton(AppDelegate::kPushAlertOpen);
    KZQRule::instanceSingleton().dropRemotePush();
    advance(2);
    EXPECT_TRUE(landings().empty());
    EXPECT_FALSE(parked());
}

// A presentation goes over the screen on top when it runs: a newer tapped notification covers a
// landing that is still up.
TEST_F(RemotePush, PresentsOverTheScreenOnTopWhenItRuns) {
    deliver(notification("A0004"), ApplicationState::inactive);
    advance(1.5);
    ASSERT_EQ(landings(), std::vector<std::string>{"A0004"});
    // The landing's target is on top now; a new tapped notification lands over it.
    deliver(notification("A0005"), ApplicationState::inactive);
    advance(1.5);
    EXPECT_EQ(landings(), (std::vector<std::string>{"A0004", "A0005"}));
}

// ---- the splash and the launch ----

TEST_F(LaunchTest, ACentreTapOverTheSplashWaitsParkedAnInactiveTapDoesNot) {
    platform::Device::current().setSystemVersionOverride(std::string("10.0"));
    rememberThisBuild();
    launch();
    ASSERT_TRUE(rootAs<SplashViewController>());
    ASSERT_TRUE(platform::PushClient::shared().tapNotification(notification("A0004")));
    advance(0.6);
    EXPECT_FALSE(window->rootViewController()->presentedViewController());
    ASSERT_TRUE(KZQRule::instanceSingleton().remotePushModel);
    EXPECT_EQ(KZQRule::instanceSingleton().remotePushModel->bid, "A0004");

    // A tap while the app comes to the front is presented over whatever is on top.
    KZQRule::instanceSingleton().dropRemotePush();
    ASSERT_TRUE(platform::PushClient::shared().deliverNotification(notification("A0005"),
                                                                   ApplicationState::inactive));
    advance(1.05);
    auto handler = std::dynamic_pointer_cast<KZQRemotePushHandler>(delegate->getPresentedViewController());
    ASSERT_TRUE(handler);
    EXPECT_EQ(handler->baseViewController()->model().bid, "A0005");
}

TEST_F(LaunchTest, ANotificationThatLaunchedTheAppIsParkedWhenValid) {
    struct Case {
        Json options;
        std::optional<std::string> parked;
    };
    const Case cases[] = {
        {Json{{platform::Application::launchOptionsRemoteNotificationKey, notification("A0004")}}, "A0004"},
        {Json{{platform::Application::launchOptionsRemoteNotificationKey, {{"cmd", 1}}}}, std::nullopt},
        {Json{{platform::Application::launchOptionsRemoteNotificationKey, "A0004"}}, std::nullopt},
        {Json::object(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.dump());
        KZQRule::instanceSingleton().dropRemotePush();
        launch(c.options);
        auto model = KZQRule::instanceSingleton().remotePushModel;
        EXPECT_EQ(model ? std::optional<std::string>(model->bid) : std::nullopt, c.parked);
        advance(2);
        EXPECT_FALSE(window->rootViewController()->presentedViewController())
            << "nothing presented at launch";
        window->setRootViewController(nullptr);
    }
}

// ---- the landing ----

struct LandingCase {
    const char* name;
    Json userInfo;
    const char* target; // the screen the landing opens ("" for none: it closes after 3 s)
    Json argument;      // what that screen was made with
};

class Landing : public RemotePush, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(Landing, OpensItsTargetOrClosesAfterThreeSeconds) {
    const auto& c = GetParam();
    const auto model = RemotePushModel::fromUserInfo(c.userInfo);
    auto handler = KZQRemotePushHandler::create(model);
    std::weak_ptr<KZQRemotePushHandler> weak = handler;
    tabs->presentViewController(handler, true);
    handler.reset();
    advance(0.5);
    auto landing = weak.lock();
    ASSERT_TRUE(landing);
    EXPECT_TRUE(landing->isNavigationBarHidden());
    EXPECT_EQ(landing->viewControllers().front(), landing->baseViewController());
    EXPECT_EQ(landing->baseViewController()->model().bid, model.bid);
    if (*c.target) {
        ASSERT_EQ(landing->viewControllers().size(), 2u);
        auto target = std::dynamic_pointer_cast<RoutedScreen>(landing->topViewController());
        ASSERT_TRUE(target);
        EXPECT_EQ(target->target, c.target);
        EXPECT_EQ(target->argument, c.argument);
        EXPECT_EQ(target->view()->superview().get(), landing->view().get());
        EXPECT_NE(landing->baseViewController()->view()->superview().get(), landing->view().get())
            << "the empty landing does not cover its target";
        landing.reset();
        advance(5);
        EXPECT_TRUE(weak.lock()) << "a landing that opened something stays";
        return;
    }
    EXPECT_EQ(landing->viewControllers().size(), 1u);
    EXPECT_EQ(landing->baseViewController()->view()->backgroundColor(),
              UIColorCommon::colorForBackgoundColor());
    landing.reset();
    // Three seconds after it was shown (at the end of the presentation) it closes, animated.
    advance(2.8);
    EXPECT_EQ(tabs->presentedViewController(), weak.lock());
    advance(0.5);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(tabs->presentedViewController());
    EXPECT_TRUE(weak.expired()) << "the closed landing is released";
}

INSTANTIATE_TEST_SUITE_P(
    RemotePush, Landing,
    ::testing::Values(
        LandingCase{"WebPage", Json{{"cmd", 1}, {"url", "http://www.vuvar.example/n?id=1"}, {"bid", "A0004"}},
                    "KZQPlainWebViewController",
                    Json{{"pageUrl", "http://www.vuvar.example/n?id=1"},
                         {"defaultTitle", KZQRemotePushBaseViewController::kWebPageTitle}}},
        LandingCase{"NativePage", Json{{"cmd", 0}, {"bid", "A0004"}, {"url", "http://x.example/"}},
                    "StewardReportViewController", Json()},
        LandingCase{"NativePageWithItsParameters",
                    Json{{"cmd", "0"}, {"bid", "A0011"}, {"params", R"({"key1": 42})"}},
                    "AdviceDetailController", Json(42)},
        LandingCase{"CodeTooShort", Json{{"cmd", 0}, {"bid", "A004"}}, "", Json()},
        LandingCase{"CodeOutsideTheTable", Json{{"cmd", 0}, {"bid", "A0012"}}, "", Json()},
        LandingCase{"EmptyCode", Json{{"cmd", 0}, {"bid", ""}}, "", Json()},
        LandingCase{"OtherCommand", Json{{"cmd", 2}, {"url", "http://x.example/"}, {"bid", "A0004"}}, "",
                    Json()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RemotePush, BackFromTheTargetClosesTheWholeLandingBackFromAFurtherScreenReturnsToTheTarget) {
    auto handler = KZQRemotePushHandler::create(RemotePushModel::fromUserInfo(notification("A0004")));
    std::weak_ptr<KZQRemotePushHandler> weak = handler;
    tabs->presentViewController(handler, true);
    handler.reset();
    advance(0.5);
    auto landing = weak.lock();
    ASSERT_EQ(landing->viewControllers().size(), 2u);
    auto target = std::dynamic_pointer_cast<RoutedScreen>(landing->topViewController());

    auto further = RoutedScreen::create("further");
    landing->pushViewController(further, false);
    further->backButtonAction();
    advance(0.5);
    EXPECT_EQ(landing->topViewController(), target);
    EXPECT_EQ(tabs->presentedViewController(), landing);

    landing.reset();
    target->backButtonAction();
    advance(0.5);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(tabs->presentedViewController());
    EXPECT_TRUE(weak.expired());
}

TEST_F(RemotePush, TheOtherDeliveriesReachThePushClientOrReportCompletionAndChangeNothing) {
    auto& app = platform::Application::shared();
    const auto callsBefore = push().calls().size();
    delegate->application_didReceiveRemoteNotification(app, notification("A0004"));
    ASSERT_EQ(push().calls().size(), callsBefore + 1);
    EXPECT_EQ(push().calls().back().value("call", ""), "handleRemoteNotification");

    int completions = 0;
    auto count = [&completions] { ++completions; };
    delegate->application_handleActionWithIdentifier_forLocalNotification_completionHandler(app, "open",
                                                                                            Json{}, count);
    delegate->application_handleActionWithIdentifier_forRemoteNotification_completionHandler(
        app, "open", notification("A0005"), count);
    EXPECT_EQ(completions, 2);
    // A failed registration reaches the delegate, which ignores it; so are the granted settings.
    app.deliverRegistrationFailure("no network");
    delegate->application_didRegisterUserNotificationSettings(app, AppDelegate::kNotificationTypes);
    EXPECT_EQ(push().calls().size(), callsBefore + 1);

    advance(3.0);
    EXPECT_FALSE(parked());
    EXPECT_TRUE(pushAlerts().empty());
    EXPECT_TRUE(landings().empty());
}

TEST(LogDic, WritesADictionaryReadablyOrNothing) {
    const auto text = AppDelegate::logDic(Json{{"aps", {{"alert", "新的管家报告"}}}, {"bid", "A0004"}});
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("\"alert\": \"新的管家报告\""), std::string::npos) << *text;
    EXPECT_EQ(text->find("\\u"), std::string::npos) << "no escaped characters";
    EXPECT_NE(text->find('\n'), std::string::npos) << "one member a line";
    EXPECT_EQ(AppDelegate::logDic(Json::object()), std::nullopt);
    EXPECT_EQ(AppDelegate::logDic(Json::array({1})), std::nullopt);
    EXPECT_EQ(AppDelegate::logDic(Json()), std::nullopt);
    // A broken sequence is replaced, never thrown over.
    const auto broken = AppDelegate::logDic(Json{{"alert", std::string("\xE5\xBC")}});
    ASSERT_TRUE(broken);
    EXPECT_NE(broken->find("\xEF\xBF\xBD"), std::string::npos) << *broken;
}
