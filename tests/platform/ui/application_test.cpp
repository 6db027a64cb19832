/*
 * Exercises the one shared application object: which URLs it opens and records, handing web links
 * to an installed opener, the notifications it posts as its state moves, its notification
 * registration bookkeeping, how the status bar changes the screen's application frame, and the
 * resign-first-responder action. A second fixture checks what opening a link puts on screen. A
 * number gets a call prompt, and confirming it appends a JSON line to the calls log. A link
 * nothing takes, or a web link the opener refuses, gets a notice. Both fixtures build on the
 * window test support.
 */
#include "platform/foundation/AppData.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/Window.h"
#include "tests/support/WindowTest.h"

#include "tests/support/WindowTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace platform;

namespace {

class ApplicationTest : public support::WindowTest {
  protected:
    // A reference to the single shared instance, so every test here changes the same object; the
    // request count checked below assumes it starts each test without earlier requests.
    Application& app = Application::shared();
};

TEST_F(ApplicationTest, UrlOpenerRecordsEveryRequestAndOpensOnlyKnownSchemes) {
    struct Case {
        std::string url;
        bool opens;
    };
    // Scheme matching ignores case, so the upper-case TEL entry opens. The third entry's scheme is
    // outside the default openable set, and text with no scheme, or an empty string, opens
    // nothing.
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
        // canOpenURL and openURL must agree for each case; only the cases that open are expected
        // back from openedURLs, in the same order.
        EXPECT_EQ(app.openURL(c.url), c.opens);
        if (c.opens) opened.push_back(c.url);
    }
    EXPECT_EQ(app.openedURLs(), opened);
    // Every request is recorded, whether or not it opened: five cases give five requests.
    EXPECT_EQ(app.requestedURLs().size(), cases.size());

    // The given list replaces the openable schemes rather than adding to them, which is why https
    // stops being openable.
    app.setOpenableSchemes({"weixin"});
    EXPECT_TRUE(app.openURL("weixin://"));
    EXPECT_FALSE(app.canOpenURL("https://example.com"));
}

TEST_F(ApplicationTest, OnlyWebLinksGoToTheFrontEndsBrowserAndOnlyWhenItHasOne) {
    std::vector<std::string> browsed;
    EXPECT_TRUE(app.openURL("https://example.com/before")); // no browser: recorded only
    // The lambda captures browsed by reference, so the opener has to be dropped (here by reset)
    // before the vector goes out of scope.
    app.setWebLinkOpener([&](const std::string& url) {
        browsed.push_back(url);
        return true;
    });
    // Only http and https links, in any case, reach the opener; the telephone link and the custom
    // scheme are opened without it.
    for (const std::string url :
         {"https://example.com/store", "HTTP://example.com/a", "tel:10086", "weixin://"})
        app.openURL(url);
    // The link with the upper-case HTTP scheme still counts as a web link.
    EXPECT_EQ(browsed, (std::vector<std::string>{"https://example.com/store", "HTTP://example.com/a"}));
    app.reset(); // tests and headless runs never launch anything
    EXPECT_TRUE(app.openURL("https://example.com/after"));
    // Still two: the link opened after the reset never reached the dropped opener.
    EXPECT_EQ(browsed.size(), 2u);
}

TEST_F(ApplicationTest, StateChangesPostTheLifeCycleNotificationsStepByStep) {
    struct Case {
        ApplicationState from;
        ApplicationState to;
        std::vector<std::string> posted;
    };
    // A move across two steps posts both steps' notifications in order; for example, active to
    // background posts will-resign-active and then did-enter-background. Staying in the same state
    // posts nothing.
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
        // The starting state is set before the observers exist, so its own notifications are not
        // recorded.
        app.setApplicationState(c.from);
        std::vector<std::string> posted;
        // Declared after posted, so the tokens, and the observers writing into posted, go before
        // the vector does; a new set is added for each case.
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
    // Each registration is recorded by value and counted; the device token arrives only through
    // deliverDeviceToken, which hands it to the installed handler.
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
    // With the status bar showing, the application frame is 647 points tall; hiding the bar gives
    // back its 20 points, 647 + 20 = 667.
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
    // Returning true is what lets becomeFirstResponder succeed for this view.
    bool canBecomeFirstResponder() const override { return true; }
};

TEST_F(ApplicationTest, ResignFirstResponderActionEndsEditingInTheKeyWindow) {
    auto window = Window::create();
    // The window is made key because the action is sent to the key window's first responder.
    window->makeKeyAndVisible();
    auto input = platform::make<Focusable>();
    window->addSubview(input);
    ASSERT_TRUE(input->becomeFirstResponder());

    // An action no responder handles returns false and leaves the focus where it was.
    EXPECT_FALSE(app.sendAction("copy:"));
    EXPECT_TRUE(input->isFirstResponder());
    EXPECT_TRUE(app.sendAction("resignFirstResponder"));
    EXPECT_FALSE(input->isFirstResponder());
}

} // namespace

namespace {

class UrlOpenerOnScreen : public support::WindowTest {
  protected:
    // Each visible alert as title|message, in the order visibleAlerts gives them; a prompt with no
    // message ends in a bare bar.
    std::vector<std::string> alertTexts() const {
        std::vector<std::string> texts;
        for (const auto& alert : AlertView::visibleAlerts())
            texts.push_back(alert->title() + "|" + alert->message());
        return texts;
    }
    // One entry per line of the calls log in the app data directory; a file that does not exist
    // yet gives an empty list.
    std::vector<std::string> callsLog() const {
        std::vector<std::string> lines;
        std::ifstream in(platform::appDataDir() / Application::kCallsLog);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // Gives the main run loop one second, so a tapped alert has finished leaving before the next
    // check.
    void leave() { RunLoop::main().advance(Duration(1.0)); }
};

} // namespace

// What a phone shows for the links it is asked to open: the call prompt for a number (a call is
// recorded), nothing of its own for a web link its browser takes, a notice for what nothing opens.
TEST_F(UrlOpenerOnScreen, ShowsTheCallPromptOrANoticeAsAPhoneDoes) {
    auto& app = Application::shared();
    // The call prompt: the number over "取消" and "呼叫".
    EXPECT_TRUE(app.openURL("telprompt://%2B8610086"));
    ASSERT_EQ(alertTexts(), (std::vector<std::string>{"+8610086|"}));
    auto prompt = AlertView::visibleAlerts().front();
    EXPECT_EQ(prompt->buttonTitleAtIndex(prompt->cancelButtonIndex()), Application::kCallCancelTitle);
    EXPECT_EQ(prompt->buttonTitleAtIndex(prompt->firstOtherButtonIndex()), Application::kCallTitle);
    // Cancelling closes the prompt and writes nothing to the calls log.
    ASSERT_TRUE(window->tapViewWithText(Application::kCallCancelTitle));
    leave();
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
    EXPECT_TRUE(callsLog().empty()) << "a cancelled call is no call";

    // A plain tel link gets the same prompt; confirming it appends one JSON line holding both the
    // number and the URL as given.
    EXPECT_TRUE(app.openURL("tel:4008001234"));
    ASSERT_EQ(alertTexts(), (std::vector<std::string>{"4008001234|"}));
    ASSERT_TRUE(window->tapViewWithText(Application::kCallTitle));
    leave();
    const auto calls = callsLog();
    ASSERT_EQ(calls.size(), 1u);
    const auto call = platform::parseJson(calls[0]).value();
    EXPECT_EQ(call["number"], "4008001234");
    EXPECT_EQ(call["url"], "tel:4008001234");

    // A link no app takes, and a web link the browser could not take: a notice.
    EXPECT_FALSE(app.openURL("vuvarresident://open"));
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{std::string(Application::kCannotOpenTitle) +
                                                      "|vuvarresident://open"}));
    ASSERT_TRUE(window->tapViewWithText(Application::kCannotOpenButton));
    leave();
    bool browserWorks = false;
    // The opener captures browserWorks by reference, so flipping the flag changes its answer
    // without installing it again.
    app.setWebLinkOpener([&](const std::string&) { return browserWorks; });
    // openURL still returns true for a web link, but a refusing opener makes the notice appear.
    EXPECT_TRUE(app.openURL("https://store.example/app"));
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{std::string(Application::kCannotOpenTitle) +
                                                      "|https://store.example/app"}));
    ASSERT_TRUE(window->tapViewWithText(Application::kCannotOpenButton));
    leave();
    browserWorks = true;
    EXPECT_TRUE(app.openURL("https://store.example/app"));
    EXPECT_TRUE(AlertView::visibleAlerts().empty()) << "the browser shows it";
    // Removing the opener before browserWorks goes out of scope keeps the shared application from
    // holding a lambda bound to a dead local.
    app.setWebLinkOpener(nullptr);
}
