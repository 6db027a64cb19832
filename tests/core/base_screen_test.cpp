/*
 * Drives KZQBaseViewController against the fixture's dev server to check its request queue, the
 * connect-key fetch placed in front of queued requests, and where each failure leads: a loading
 * view, an alert or the login screen. Each test shows a screen, scripts replies with answer or
 * hookNext, queues requests and calls startFirstRequest. It then waits on the Outcome counters and
 * drains the main run loop before asserting. methods() lists the server methods in call order, so
 * methodsFrom cuts out what one loop case sent. Shared state such as loginScreens and the KZQRule
 * flags is set again per case where a test loops.
 */
#include "BaseScreenFixture.h"
#include "tests/support/SignedIn.h"

#include "core/KZQToastLoadingView.h"
#include "platform/ui/NavigationController.h"
#include "uikit/KZQBgLoadingView.h"

#include <algorithm>
#include <chrono>

using namespace vuvar;
using namespace vuvar::test;
using platform::Json;

namespace {

// Yields null when the screen has no loading delegate or a different kind, such as the toast view,
// so callers assert on the result before using it.
std::shared_ptr<KZQBgLoadingView> bgOf(const std::shared_ptr<KZQBaseViewController>& screen) {
    return std::dynamic_pointer_cast<KZQBgLoadingView>(screen->loadingDelegate());
}

// A null view reads as detached rather than failing, so tests can ask about failure views that
// were never created.
bool attached(const std::shared_ptr<platform::View>& view) {
    return view && view->superview();
}

} // namespace

class BaseScreen : public BaseScreenTest {
  protected:
    // The methods the server saw from index `from` on.
    std::vector<std::string> methodsFrom(std::size_t from) const {
        auto all = methods();
        // The min clamps `from` to the size, so a start index past the end gives an empty vector
        // instead of an iterator beyond end; for example, from 5 with 3 methods gives {}.
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
    }
};

// No key is held at first, so the server must see the key request, then test.a, then the POST
// test.b. Both signed requests are checked against the key that first reply delivered.
TEST_F(BaseScreen, QueueFetchesTheKeyFirstThenRunsItsRequestsInOrder) {
    auto screen = show();
    Outcome a, b;
    answer("test.a", 0, "", {{"n", 1}});
    answer("test.b", 0);
    screen->addGetRequestWithUrl(url("test.a"), nullptr, a.blocks());
    screen->addPostRequestWithUrl(url("test.b"), Json{{"x", 1}}, b.blocks());
    screen->startFirstRequest(true, KZQBaseViewController::loadingBackground);

    auto bg = bgOf(screen);
    ASSERT_TRUE(bg);
    EXPECT_TRUE(attached(bg)) << "busy while the queue runs";
    EXPECT_TRUE(screen->isRequestRunning());
    // Starting again while the head is in flight must not send it twice; the exact method list
    // below would show a duplicate.
    screen->startFirstRequest(true); // ignored: the head is in flight

    // waitUntil only covers the reply callback; runUntilIdle lets the queue's follow-up work on
    // the main loop finish before the queue and loading view are inspected.
    ASSERT_TRUE(support::waitUntil([&] { return b.total() > 0; }, "the second queued request's reply"));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(methods(), (std::vector<std::string>{kGetKey, "test.a", "test.b"}));
    auto log = server->server().requestLog();
    // Entry 0 is the key request itself; entries 1 and 2 must carry a valid signature made with
    // the key it returned.
    EXPECT_TRUE(log[1].signatureValid);
    EXPECT_TRUE(log[2].signatureValid);
    EXPECT_EQ(log[2].verb, "POST");
    EXPECT_EQ(a.successes, 1);
    EXPECT_EQ(a.data["n"], 1);
    EXPECT_EQ(b.successes, 1);
    EXPECT_TRUE(RunSession::shared().connectInfo());
    EXPECT_TRUE(screen->requestsArray().empty());
    EXPECT_FALSE(attached(bg)) << "the loading view leaves once the queue ran empty";
}

TEST_F(BaseScreen, FailedHeadStaysQueuedAndTheReloadRunsItAgain) {
    // Signed in, so a failure keeps the screen instead of switching to login.
    KZQRule::instanceSingleton().didSuccessLogin = true;
    struct Case {
        const char* name;
        devserver::Hook failure;
        bool transport;
    };
    const Case cases[] = {
        {"server refusal", devserver::Hook::answer(5, "办理失败"), false},
        {"server error status", devserver::Hook::raw(500, "text/plain", "down"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = show();
        // All loop rounds share the server's method log, so only entries from `start` on belong to
        // this round.
        const auto start = methods().size();
        Outcome a, b;
        // The hook takes only the next test.a call; the scripted success below is what the reload
        // receives.
        server->server().hookNext("test.a", c.failure);
        answer("test.a", 0);
        answer("test.b", 0);
        screen->addGetRequestWithUrl(url("test.a"), nullptr, a.blocks());
        screen->addGetRequestWithUrl(url("test.b"), nullptr, b.blocks());
        screen->startFirstRequest(true, KZQBaseViewController::loadingBackground);
        ASSERT_TRUE(support::waitUntil([&] { return a.total() > 0; }, "the first request's failure"));
        platform::RunLoop::main().runUntilIdle();

        EXPECT_EQ(c.transport ? a.netErrors : a.dataErrors, 1);
        auto queue = screen->requestsArray();
        ASSERT_EQ(queue.size(), 2u);
        EXPECT_EQ(queue[0]->mUrl(), url("test.a"));
        auto sent = methodsFrom(start);
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "test.b"), 0);
        auto bg = bgOf(screen);
        EXPECT_TRUE(attached(c.transport ? std::shared_ptr<platform::View>(bg->netProblemView())
                                         : std::shared_ptr<platform::View>(bg->dataFailView())));

        const auto before = methods().size();
        // The failure view must have a tap handler before the test invokes it as the user's tap.
        ASSERT_TRUE(bg->onClickTouch());
        bg->onClickTouch()(); // the user taps the failure view
        ASSERT_TRUE(
            support::waitUntil([&] { return b.total() > 0; }, "the second request's reply after the reload"));
        platform::RunLoop::main().runUntilIdle();
        EXPECT_EQ(methodsFrom(before), (std::vector<std::string>{"test.a", "test.b"}));
        EXPECT_EQ(a.successes, 1);
        EXPECT_TRUE(screen->requestsArray().empty());
        EXPECT_FALSE(attached(bg));
        EXPECT_EQ(loginScreens, 0);
    }
}

// Codes 1101 and 1103 both refuse the key. The first part checks that one refusal is absorbed by a
// new key and a resend. The second part checks that a repeated refusal reaches the caller and
// leaves the queue stopped with a key request in front.
TEST_F(BaseScreen, KeyRefusalSendsTheRequestAgainBehindANewKeyOnce) {
    KZQRule::instanceSingleton().didSuccessLogin = true;
    for (int code : {1101, 1103}) {
        SCOPED_TRACE(code);
        // Refused once: a new key, the request again, and only its second answer counts.
        auto screen = show();
        Outcome a;
        const auto start = methods().size();
        answer("test.a", code, "会话已失效");
        answer("test.a", 0);
        screen->addGetRequestWithUrl(url("test.a"), nullptr, a.blocks());
        screen->startFirstRequest(true, KZQBaseViewController::loadingBackground);
        ASSERT_TRUE(support::waitUntil([&] { return a.total() > 0; }, "the request's answer"));
        platform::RunLoop::main().runUntilIdle();
        EXPECT_EQ(a.successes, 1);
        EXPECT_EQ(a.dataErrors, 0) << "the refusal was not the request's answer";
        auto sent = methodsFrom(start);
        // Whether a leading key fetch appears depends on whether an earlier round left a key held;
        // dropping it lets one expected list serve both codes.
        if (!sent.empty() && sent.front() == kGetKey) sent.erase(sent.begin()); // none held at first
        EXPECT_EQ(sent, (std::vector<std::string>{"test.a", kGetKey, "test.a"}));
        EXPECT_TRUE(screen->requestsArray().empty());
        EXPECT_FALSE(attached(bgOf(screen)->dataFailView()));

        // Refused again behind the new key: the failure, and a key request in front of it.
        screen = show();
        Outcome b;
        // Three scripted answers: the first refusal triggers the new key, the second is delivered
        // as the failure, and the success is left for the reload.
        answer("test.b", code, "会话已失效");
        answer("test.b", code, "会话已失效");
        answer("test.b", 0);
        screen->addGetRequestWithUrl(url("test.b"), nullptr, b.blocks());
        screen->startFirstRequest(true, KZQBaseViewController::loadingBackground);
        ASSERT_TRUE(support::waitUntil([&] { return b.total() > 0; }, "the second refusal"));
        platform::RunLoop::main().runUntilIdle();
        EXPECT_EQ(b.code, code);
        // The second refusal drops the key that was just fetched, so the reload below must fetch
        // again.
        EXPECT_FALSE(RunSession::shared().connectInfo()) << "the refused key is dropped at once";
        auto queue = screen->requestsArray();
        ASSERT_EQ(queue.size(), 2u);
        EXPECT_EQ(queue[0]->mUrl(), KZQAPIUrl::urlForAutorityConnectInfo());
        EXPECT_EQ(queue[1]->mUrl(), url("test.b"));
        EXPECT_FALSE(screen->isRequestRunning()) << "nothing is sent until the next start";
        EXPECT_TRUE(attached(bgOf(screen)->dataFailView()));

        const auto before = methods().size();
        bgOf(screen)->onClickTouch()();
        ASSERT_TRUE(
            support::waitUntil([&] { return b.successes > 0; }, "the request's success after the reload"));
        // The reload sends the queued key request first, then test.b, which consumes the third
        // scripted answer.
        EXPECT_EQ(methodsFrom(before), (std::vector<std::string>{kGetKey, "test.b"}));
        EXPECT_EQ(loginScreens, 0);
    }
}

// A refused key request is not followed by another key request, and test.a is never sent. The
// screen switches to login and firstTurnLogin reads false afterwards.
TEST_F(BaseScreen, RefusedKeyRequestAsksForNoOtherAndReturnsToLoginTheFirstTime) {
    auto screen = show();
    std::weak_ptr<KZQBaseViewController> weak = screen;
    Outcome a;
    answer(kGetKey, 1101, "会话已失效");
    screen->addGetRequestWithUrl(url("test.a"), nullptr, a.blocks());
    screen->startFirstRequest(true, KZQBaseViewController::loadingBackground);
    ASSERT_TRUE(support::waitUntil([&] { return loginScreens > 0; }, "the switch to the login screen"));
    platform::RunLoop::main().runUntilIdle();

    EXPECT_EQ(loginScreens, 1);
    EXPECT_FALSE(KZQRule::instanceSingleton().firstTurnLogin);
    EXPECT_EQ(methods(), std::vector<std::string>{kGetKey});
    auto queue = screen->requestsArray();
    ASSERT_EQ(queue.size(), 2u) << "still one key request, in front of the waiting one";
    EXPECT_EQ(queue[0]->mUrl(), KZQAPIUrl::urlForAutorityConnectInfo());
    EXPECT_EQ(a.total(), 0);
    // Dropping the test's last reference must destroy the screen, which shows that neither the
    // window nor the login screen still holds it.
    screen.reset();
    EXPECT_TRUE(weak.expired()) << "the screen the login screen replaced is gone";
}

// Each body parses but carries no usable key. Every one counts as a network failure with
// netProblemView shown, no second key request starts by itself, and only the tap fetches a proper
// key.
TEST_F(BaseScreen, KeyReplyWithoutAUsableKeyIsAFailureAndNothingAsksAgainUntilTheReload) {
    KZQRule::instanceSingleton().didSuccessLogin = true;
    const double now = clock->now();
    // Builds a complete key reply and then overrides the given members; for example
    // {{"session_key", nullptr}} leaves every other member intact and nulls only the key.
    auto key = [&](Json members) {
        Json data{{"ver", "1.0"}, {"timestamp", now}, {"session_key", "K"}, {"session_secret", "S"}};
        data.update(members);
        return Json{{"code", 0}, {"data", data}}.dump();
    };
    struct Case {
        const char* name;
        std::string body;
    };
    const Case cases[] = {
        {"data a text", R"({"code":0,"data":"K"})"},
        {"no data", R"({"code":0})"},
        {"code null and an empty object", R"({"code":null,"data":{}})"},
        {"no session key", key({{"session_key", nullptr}})},
        {"an empty secret", key({{"session_secret", ""}})},
        // An expiry before the reply's own time is a lifetime, not a key expired when it came.
        {"an empty session key", key({{"session_key", ""}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto screen = show();
        const auto keysBefore = count(kGetKey);
        Outcome a;
        // The raw reply replaces the server's key answer for one call only, so the key request
        // sent after the tap gets a real key.
        server->server().hookNext(kGetKey, devserver::Hook::raw(200, "application/json", c.body));
        answer("test.a", 0);
        screen->addGetRequestWithUrl(url("test.a"), nullptr, a.blocks());
        screen->startFirstRequest(true, KZQBaseViewController::loadingBackground);
        auto bg = bgOf(screen);
        ASSERT_TRUE(
            support::waitUntil([&] { return attached(bg->netProblemView()); }, "the no-network view"));
        platform::RunLoop::main().runUntilIdle();

        EXPECT_EQ(count(kGetKey) - keysBefore, 1u);
        // An in-flight count of zero shows that nothing started again without a user action.
        EXPECT_EQ(platform::HttpClient::shared().inFlight(), 0u) << "asked again without a user action";
        EXPECT_EQ(a.total(), 0);
        EXPECT_FALSE(RunSession::shared().connectInfo());
        // The connect token is also empty, so a half-filled reply leaves nothing behind.
        EXPECT_FALSE(KZQRule::connectToken());
        ASSERT_EQ(screen->requestsArray().size(), 2u); // [key request, test.a], stopped

        bg->onClickTouch()(); // the user taps the no-network view: a real key this time
        ASSERT_TRUE(support::waitUntil([&] { return a.successes > 0; }, "the request after the reload"));
        EXPECT_EQ(count(kGetKey) - keysBefore, 2u);
        ConnectKeyFetch::forgetKey(); // the next row starts without a key again
    }
}

// Codes 1000 and 1104 both mean not signed in. The screen shows kNotSignedInText, switches to
// login only after the alert is gone, and clears the push tags and alias.
TEST_F(BaseScreen, NotSignedInShowsTheAlertThenReturnsToLogin) {
    for (int code : {1000, 1104}) {
        SCOPED_TRACE(code);
        KZQRule::instanceSingleton().nowInLoginMain = false;
        // The same alert and switch must happen even though the sign-in flag says signed in.
        KZQRule::instanceSingleton().didSuccessLogin = true; // whatever the sign-in state
        loginScreens = 0;
        platform::PushClient::shared().reset();
        auto screen = show();
        std::weak_ptr<KZQBaseViewController> weak = screen;
        Outcome a;
        answer("test.a", code, "会话过期");
        screen->addGetRequestWithUrl(url("test.a"), nullptr, a.blocks());
        // No loading view, so the alert is the only visible response.
        screen->startFirstRequest(false, KZQBaseViewController::loadingNone);
        ASSERT_TRUE(support::waitUntil([&] { return a.total() > 0; }, "the request's reply"));
        // Releasing the test's reference lets weak.expired later show that the window gave up the
        // screen when login replaced it.
        screen.reset();

        EXPECT_TRUE(shows(KZQBaseViewController::kNotSignedInText));
        EXPECT_EQ(loginScreens, 0) << "not before the alert has gone";
        letAlertGo();
        EXPECT_EQ(loginScreens, 1);
        ASSERT_TRUE(window->rootViewController());
        EXPECT_EQ(window->rootViewController()->title(), "login");
        EXPECT_EQ(window->rootViewController()->modalTransitionStyle(),
                  platform::ViewController::ModalTransitionStyle::crossDissolve);
        EXPECT_TRUE(weak.expired());
        // The last push-client call must set an empty tag set and an empty alias.
        auto calls = platform::PushClient::shared().calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back()["call"], "setTags");
        EXPECT_TRUE(calls.back()["tags"].empty());
        EXPECT_EQ(calls.back()["alias"], "");
    }
}

// The switch to login depends only on didSuccessLogin, not on whether the failure was a refusal or
// an HTTP error. In every case the failed request stays queued.
TEST_F(BaseScreen, OtherFailuresReturnToLoginOnlyBeforeTheSignIn) {
    struct Case {
        const char* name;
        devserver::Hook failure;
        bool signedIn;
        int loginScreens;
    };
    const Case cases[] = {
        {"refusal before sign-in", devserver::Hook::answer(5, "办理失败"), false, 1},
        {"refusal after sign-in", devserver::Hook::answer(5, "办理失败"), true, 0},
        {"transport failure before sign-in", devserver::Hook::raw(500, "text/plain", "down"), false, 1},
        {"transport failure after sign-in", devserver::Hook::raw(500, "text/plain", "down"), true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KZQRule::instanceSingleton().nowInLoginMain = false;
        KZQRule::instanceSingleton().didSuccessLogin = c.signedIn;
        loginScreens = 0;
        auto screen = show();
        Outcome a;
        server->server().hookNext("test.a", c.failure);
        screen->addGetRequestWithUrl(url("test.a"), nullptr, a.blocks());
        screen->startFirstRequest(true, KZQBaseViewController::loadingBackground);
        ASSERT_TRUE(support::waitUntil([&] { return a.total() > 0; }, "the request's reply"));
        platform::RunLoop::main().runUntilIdle();
        EXPECT_EQ(loginScreens, c.loginScreens);
        // When login takes over, the window's root is no longer this screen.
        EXPECT_EQ(window->rootViewController() == screen, c.loginScreens == 0);
        EXPECT_EQ(screen->requestsArray().size(), 1u);
    }
}

// Type 0 keeps the screen's initial delegate and shows no begin view; type 1 adds a
// KZQBgLoadingView on the screen's view; type 2 shows the toast HUD. Type 0 gets a refusal so the
// kept view has a failure to show.
TEST_F(BaseScreen, LoadingTypeChoosesTheLoadingView) {
    KZQRule::instanceSingleton().didSuccessLogin = true;
    holdKey();
    struct Case {
        int type;
        int replyCode;
    };
    for (const auto& c : {Case{0, 5}, Case{1, 0}, Case{2, 0}}) {
        SCOPED_TRACE(c.type);
        auto screen = show();
        auto initial = screen->loadingDelegate();
        Outcome a;
        answer("test.a", c.replyCode, "办理失败");
        screen->addGetRequestWithUrl(url("test.a"), nullptr, a.blocks());
        screen->startFirstRequest(true, c.type);

        auto bg = bgOf(screen);
        auto toast = std::dynamic_pointer_cast<KZQToastLoadingView>(screen->loadingDelegate());
        if (c.type == 0) {
            EXPECT_EQ(screen->loadingDelegate(), initial);
            EXPECT_FALSE(attached(bg)) << "type 0 never shows the begin view";
        } else if (c.type == 1) {
            EXPECT_NE(screen->loadingDelegate(), initial);
            ASSERT_TRUE(bg);
            EXPECT_EQ(bg->superview(), screen->view());
            EXPECT_TRUE(attached(bg->loadingView()));
        } else {
            ASSERT_TRUE(toast);
            ASSERT_TRUE(toast->hud());
            EXPECT_TRUE(toast->hud()->isShowing());
            EXPECT_TRUE(attached(toast->svpHubView()));
            // The toast's view is sized to the application frame's height plus 20.
            EXPECT_DOUBLE_EQ(toast->svpHubView()->frame().height,
                             platform::Screen::main().applicationFrame().height + 20);
        }

        ASSERT_TRUE(support::waitUntil([&] { return a.total() > 0; }, "the request's reply"));
        platform::RunLoop::main().runUntilIdle();
        if (c.type == 0) {
            // The initial delegate is itself a KZQBgLoadingView here, so the failure shows on it
            // even though no begin view appeared.
            EXPECT_TRUE(attached(bg->dataFailView())) << "the loading view still shows the failure";
        } else if (c.type == 1) {
            EXPECT_FALSE(attached(bg));
        } else {
            // After the reply the toast releases both its HUD and its view.
            EXPECT_FALSE(toast->hud());
            EXPECT_FALSE(toast->svpHubView());
        }
    }
}

// A one-off request given no dataError block answers a refusal by showing the server's message.
// withLoadingView chooses whether the screen's loading delegate becomes the toast view.
TEST_F(BaseScreen, OneOffRefusalWithoutDataErrorBlockShowsTheServerMessage) {
    KZQRule::instanceSingleton().didSuccessLogin = true;
    holdKey();
    for (bool withLoadingView : {true, false}) {
        SCOPED_TRACE(withLoadingView);
        ZIZAlertView::reset();
        auto screen = show();
        Outcome a;
        answer("test.one", 5, "办理失败");
        screen->requestGetWithUrl(url("test.one"), nullptr, withLoadingView,
                                  {.success = a.success(), .netError = a.netError()});
        auto toast = std::dynamic_pointer_cast<KZQToastLoadingView>(screen->loadingDelegate());
        EXPECT_EQ(toast != nullptr, withLoadingView);
        if (toast) {
            EXPECT_TRUE(toast->hud() && toast->hud()->isShowing());
        }

        ASSERT_TRUE(
            support::waitUntil([&] { return shows("办理失败"); }, "the server's message in the toast"));
        EXPECT_TRUE(screen->requestsArray().empty()) << "a one-off request never enters the queue";
        // Without a loading view there is no toast left to check.
        if (!toast) continue;
        EXPECT_FALSE(toast->hud());
        EXPECT_FALSE(toast->svpHubView());

        // The toast stays the screen's loading view.
        answer("test.a", 0);
        screen->addGetRequestWithUrl(url("test.a"), nullptr, a.blocks());
        screen->startFirstRequest(true);
        // A later queued start with the default type reuses the toast already installed and shows
        // its HUD again.
        EXPECT_EQ(screen->loadingDelegate(), toast);
        EXPECT_TRUE(toast->hud() && toast->hud()->isShowing());
        ASSERT_TRUE(support::waitUntil([&] { return a.successes > 0; }, "the one-off request's success"));
    }
}

// A key refusal on a one-off request goes to the caller as an error and sends one key request. The
// failed request is not sent again.
TEST_F(BaseScreen, OneOffKeyRefusalSendsOneKeyRequestAndForgetsTheFailedRequest) {
    KZQRule::instanceSingleton().didSuccessLogin = true;
    auto screen = show();
    Outcome a;
    answer("test.one", 1101, "会话已失效");
    screen->requestGetWithUrl(url("test.one"), nullptr, false, a.blocks());
    ASSERT_TRUE(support::waitUntil([&] { return RunSession::shared().connectInfo() != nullptr; },
                                   "a connect key held for the run"));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(a.code, 1101);
    EXPECT_EQ(methods(), (std::vector<std::string>{"test.one", kGetKey}));
}

// Key requests from two threadConnectInfoRequest calls and from the queue's start must share a
// single transfer. Both completions run, and test.a is signed with the result.
TEST_F(BaseScreen, KeyRequestsAskedForMeanwhileShareOneTransfer) {
    auto screen = show();
    int completions = 0;
    Outcome a;
    answer("test.a", 0);
    screen->threadConnectInfoRequest([&] { ++completions; });
    screen->addGetRequestWithUrl(url("test.a"), nullptr, a.blocks());
    screen->startFirstRequest(false, KZQBaseViewController::loadingNone);
    screen->threadConnectInfoRequest([&] { ++completions; });
    ASSERT_TRUE(support::waitUntil([&] { return a.total() > 0 && completions == 2; },
                                   "the reply and both completions"));
    EXPECT_EQ(count(kGetKey), 1u);
    EXPECT_EQ(a.successes, 1);
    EXPECT_TRUE(server->server().requestLog().back().signatureValid);
}

// Popping the screen must destroy it and cancel its in-flight transfer. No callback runs, and the
// cancellation does not count as a failure.
TEST_F(BaseScreen, ClosedScreenIsDestroyedAndItsTransferCancelled) {
    holdKey();
    auto navigation = platform::NavigationController::create(KZQBaseViewController::create());
    window->setRootViewController(navigation);
    auto screen = KZQBaseViewController::create();
    navigation->pushViewController(screen, false);
    Outcome a;
    // The 30-second delay keeps the transfer in flight while the screen is closed.
    server->server().hookNext("test.slow", devserver::Hook::delayed(std::chrono::seconds(30)));
    screen->addGetRequestWithUrl(url("test.slow"), nullptr, a.blocks());
    screen->startFirstRequest(true, KZQBaseViewController::loadingBackground);
    // The operation is taken before the screen is released so its cancellation can be checked
    // afterwards.
    auto operation = screen->currentOperation();
    ASSERT_TRUE(operation);
    std::weak_ptr<KZQBaseViewController> weak = screen;
    screen.reset();

    navigation->popViewControllerAnimated(false);
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(operation->isCancelled());
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(a.total(), 0);
    EXPECT_EQ(loginScreens, 0) << "a cancelled transfer is no failure";
}

// Appearing logs a page view named after the class, sets the keyboard flags and records the screen
// as current. Disappearing logs the end of the page view and turns the keyboard manager off.
TEST_F(BaseScreen, AppearanceLogsThePageAndSwitchesTheKeyboardManager) {
    auto screen = show();
    const auto& events = platform::AnalyticsClient::shared().events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back()["event"], "beginLogPageView");
    EXPECT_EQ(events.back()["page"], "KZQBaseViewController");
    auto& keyboard = platform::KeyboardManager::shared();
    EXPECT_TRUE(keyboard.shouldResignOnTouchOutside());
    EXPECT_TRUE(keyboard.shouldToolbarUsesTextFieldTintColor());
    EXPECT_EQ(KZQRule::instanceSingleton().currentViewController.lock(), screen);

    // Replacing the root makes the screen disappear.
    window->setRootViewController(platform::ViewController::create());
    EXPECT_EQ(events.back()["event"], "endLogPageView");
    EXPECT_FALSE(keyboard.enable());
    EXPECT_FALSE(keyboard.enableAutoToolbar());
    EXPECT_FALSE(keyboard.shouldResignOnTouchOutside());
}

// When the top is the root, only a push happens: 1 screen becomes 2, and next hides the bottom
// bar. Otherwise the top is replaced: 3 stay 3, and the bar stays visible. The root always stays
// first.
TEST_F(BaseScreen, PopWithPushReplacesTheTopOfTheStack) {
    struct Case {
        std::size_t before;
        std::size_t after;
        bool hidesBottomBar;
    };
    for (const auto& c : {Case{1, 2, true}, Case{3, 3, false}}) {
        SCOPED_TRACE(c.before);
        auto root = KZQBaseViewController::create();
        auto navigation = platform::NavigationController::create(root);
        window->setRootViewController(navigation);
        for (std::size_t i = 1; i < c.before; ++i)
            navigation->pushViewController(KZQBaseViewController::create(), false);
        auto top = std::static_pointer_cast<KZQBaseViewController>(navigation->topViewController());
        auto next = KZQBaseViewController::create();
        top->popWithPush(next, false);
        ASSERT_EQ(navigation->viewControllers().size(), c.after);
        EXPECT_EQ(navigation->topViewController(), next);
        EXPECT_EQ(navigation->viewControllers().front(), root);
        EXPECT_EQ(next->hidesBottomBarWhenPushed(), c.hidesBottomBar);
    }
}

// For an alert tagged 1000, button 1 keeps the screen and button 0 pops it. Advancing the loop
// lets the pop run.
TEST_F(BaseScreen, AlertTaggedForLeavingGoesBackUnlessItsSecondButtonWasTapped) {
    auto navigation = platform::NavigationController::create(KZQBaseViewController::create());
    window->setRootViewController(navigation);
    auto screen = KZQBaseViewController::create();
    navigation->pushViewController(screen, false);
    auto alert = platform::AlertView::create("", "");
    alert->setTag(1000);
    screen->alertView_clickedButtonAtIndex(*alert, 1);
    platform::RunLoop::main().advance(platform::Duration(1));
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    screen->alertView_clickedButtonAtIndex(*alert, 0);
    platform::RunLoop::main().advance(platform::Duration(1));
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

// The server forgot the session (a restart): the request goes again behind a new key at once, meets
// "未登录" with it and returns to the login screen, without a failure view to tap first.
TEST_F(BaseScreen, AfterTheServerForgotTheSessionTheFirstRequestReturnsToLogin) {
    KZQRule::instanceSingleton().didSuccessLogin = true;
    support::signInAsSteward();
    auto screen = show();
    Outcome a;
    screen->addGetRequestWithUrl(KZQAPIUrl::urlForMainPage(), Json{{"iconSize", 1}, {"appId", 2}},
                                 a.blocks());
    // The restart makes the server forget the session, so the held key is refused on first use.
    server->restart();
    const auto start = methods().size();
    screen->startFirstRequest(true, KZQBaseViewController::loadingBackground);
    ASSERT_TRUE(support::waitUntil([&] { return a.total() > 0; }, "the answer"));
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(a.code, 1104);
    EXPECT_EQ(a.dataErrors, 1);
    EXPECT_EQ(methodsFrom(start),
              (std::vector<std::string>{"property.homePageService.getHomePageData", kGetKey,
                                        "property.homePageService.getHomePageData"}));
    // The key refusal is handled by fetching a new key, so its message is never shown; only the
    // not-signed-in alert follows.
    EXPECT_FALSE(shows("会话已失效"));
    letAlertGo();
    EXPECT_EQ(loginScreens, 1);
}
