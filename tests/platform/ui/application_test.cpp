#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Window.h"
#include "tests/support/WindowTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

class ApplicationTest : public support::WindowTest {
  protected:
    Application& app = Application::shared();
};

TEST_F(ApplicationTest, UrlOpenerRecordsEveryRequestAndOpensOnlyKnownSchemes) {
    struct Case {
        std::string url;
        bool opens;
    };
    const std::vector<Case> cases{
        {"https://example.com/app", true},
        {"TEL:4008001234", true},
        {"weixin://", false},
        {"not a url", false},
        {"", false},
    };
    std::vector<std::string> opened;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(app.canOpenURL(c.url), c.opens);
        EXPECT_EQ(app.openURL(c.url), c.opens);
        if (c.opens) opened.push_back(c.url);
    }
    EXPECT_EQ(app.openedURLs(), opened);
    EXPECT_EQ(app.requestedURLs().size(), cases.size());

    app.setOpenableSchemes({"weixin"});
    EXPECT_TRUE(app.openURL("weixin://"));
    EXPECT_FALSE(app.canOpenURL("https://example.com"));
}

TEST_F(ApplicationTest, OnlyWebLinksGoToTheFrontEndsBrowserAndOnlyWhenItHasOne) {
    std::vector<std::string> browsed;
    EXPECT_TRUE(app.openURL("https://example.com/before")); // no browser: recorded only
    app.setWebLinkOpener([&](const std::string& url) { browsed.push_back(url); });
    for (const std::string url :
         {"https://example.com/store", "HTTP://example.com/a", "tel:10086", "weixin://"})
        app.openURL(url);
    EXPECT_EQ(browsed, (std::vector<std::string>{"https://example.com/store", "HTTP://example.com/a"}));
    app.reset(); // tests and headless runs never launch anything
    EXPECT_TRUE(app.openURL("https://example.com/after"));
    EXPECT_EQ(browsed.size(), 2u);
}

TEST_F(ApplicationTest, StateChangesPostTheLifeCycleNotificationsStepByStep) {
    struct Case {
        ApplicationState from;
        ApplicationState to;
        std::vector<std::string> posted;
    };
    const std::vector<Case> cases{
        {ApplicationState::active, ApplicationState::inactive, {"UIApplicationWillResignActiveNotification"}},
        {ApplicationState::active,
         ApplicationState::background,
         {"UIApplicationWillResignActiveNotification", "UIApplicationDidEnterBackgroundNotification"}},
        {ApplicationState::background,
         ApplicationState::active,
         {"UIApplicationWillEnterForegroundNotification", "UIApplicationDidBecomeActiveNotification"}},
        {ApplicationState::inactive, ApplicationState::active, {"UIApplicationDidBecomeActiveNotification"}},
        {ApplicationState::active, ApplicationState::active, {}},
    };
    const char* names[] = {
        Application::didBecomeActiveNotification, Application::willResignActiveNotification,
        Application::didEnterBackgroundNotification, Application::willEnterForegroundNotification};
    for (const auto& c : cases) {
        app.setApplicationState(c.from);
        std::vector<std::string> posted;
        std::vector<std::shared_ptr<NotificationCenter::Token>> tokens;
        for (const char* name : names)
            tokens.push_back(NotificationCenter::defaultCenter().addObserver(
                name, [&](const Notification& n) { posted.push_back(n.name); }));
        app.setApplicationState(c.to);
        EXPECT_EQ(posted, c.posted);
        EXPECT_EQ(app.applicationState(), c.to);
    }
}

TEST_F(ApplicationTest, RegistrationIsRecordedAndTheTokenReachesTheHandler) {
    std::string token;
    app.setDeviceTokenHandler([&](const std::string& t) { token = t; });
    app.registerUserNotificationSettings(7);
    app.registerForRemoteNotifications();
    app.cancelAllLocalNotifications();
    app.deliverDeviceToken("a1b2c3");

    EXPECT_EQ(app.registeredNotificationTypes(), std::vector<int>{7});
    EXPECT_EQ(app.remoteNotificationRegistrations(), 1);
    EXPECT_EQ(app.localNotificationCancels(), 1);
    EXPECT_EQ(token, "a1b2c3");
}

TEST_F(ApplicationTest, HidingTheStatusBarGivesItsHeightToTheApplicationFrame) {
    EXPECT_EQ(Screen::main().applicationFrame().height, 647);
    app.setStatusBarHidden(true);
    EXPECT_TRUE(app.statusBarHidden());
    EXPECT_EQ(Screen::main().applicationFrame().height, 667);
    app.setStatusBarStyle(StatusBarStyle::lightContent);
    app.setApplicationIconBadgeNumber(3);
    EXPECT_EQ(app.statusBarStyle(), StatusBarStyle::lightContent);
    EXPECT_EQ(app.applicationIconBadgeNumber(), 3);
}

// A view that takes the focus, as a text input does.
class Focusable : public View {
  public:
    using View::View;
    bool canBecomeFirstResponder() const override { return true; }
};

TEST_F(ApplicationTest, ResignFirstResponderActionEndsEditingInTheKeyWindow) {
    auto window = Window::create();
    window->makeKeyAndVisible();
    auto input = platform::make<Focusable>();
    window->addSubview(input);
    ASSERT_TRUE(input->becomeFirstResponder());

    EXPECT_FALSE(app.sendAction("copy:"));
    EXPECT_TRUE(input->isFirstResponder());
    EXPECT_TRUE(app.sendAction("resignFirstResponder"));
    EXPECT_FALSE(input->isFirstResponder());
}

} // namespace
