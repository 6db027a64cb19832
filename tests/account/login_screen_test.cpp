// The login screen: signing in through the stand-in server, a refused sign-in, the automatic
// sign-in from stored credentials, and the login button's enabling rule.
#include "AccountFixture.h"

#include "core/ConnectKeyFetch.h"
#include "platform/services/KeyboardToolbar.h"
#include "platform/ui/TextField.h"

using namespace vuvar;
using vuvar::test::AccountTest;

namespace {

class LoginScreen : public AccountTest {
  protected:
    bool onMainScreen() const { return *mainScreens > 0 && window->rootViewController()->title() == "main"; }
    std::vector<devserver::LoggedRequest> loginRequests() {
        std::vector<devserver::LoggedRequest> found;
        for (auto& r : server->server().requestLog())
            if (r.method == "property.login.doLogin") found.push_back(r);
        return found;
    }
};

} // namespace

TEST_F(LoginScreen, SignInStoresTheSessionAndSwitchesToTheMainScreen) {
    std::weak_ptr<LoginViewController> login = showLogin();
    EXPECT_FALSE(login.lock()->sendButton()->isEnabled());

    typeInto("请输入工号", " 10086 ");
    typeInto("请输入密码", "123456");
    ASSERT_TRUE(window->tapViewWithText("登录"));
    ASSERT_TRUE(support::waitUntil([&] { return onMainScreen(); }, "the main screen after the sign-in"));

    EXPECT_EQ(KZQRule::loginUser(), "10086"); // trimmed before it was sent
    EXPECT_EQ(KZQRule::loginPassword(), "123456");
    EXPECT_TRUE(KZQRule::uid() && !KZQRule::uid()->empty());
    ASSERT_TRUE(KZQRule::accessToken() && !KZQRule::accessToken()->empty());
    EXPECT_EQ(RunSession::shared().accessToken(), KZQRule::accessToken());
    EXPECT_GE(KZQRule::loginCount(), 1);
    EXPECT_TRUE(KZQRule::instanceSingleton().didSuccessLogin);

    // The credentials travelled in a signed POST body, never in the URL.
    auto sent = loginRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].verb, "POST");
    EXPECT_TRUE(sent[0].signatureValid);
    const auto params =
        platform::parseJson(sent[0].fields["params"]).value_or(platform::Json::value_t::discarded);
    EXPECT_EQ(params.value("loginType", 0), 104);
    EXPECT_EQ(params.value("staffNo", ""), "10086");
    EXPECT_EQ(sent[0].rawQuery.find("123456"), std::string::npos);

    // The login screen went with the old root.
    EXPECT_TRUE(support::waitUntil([&] { return login.expired(); }, "the login screen gone"));
}

TEST_F(LoginScreen, RefusedSignInShowsTheServersMessageAndStoresNothing) {
    auto login = showLogin();
    typeInto("请输入工号", "10086");
    typeInto("请输入密码", "654321");
    ASSERT_TRUE(window->tapViewWithText("登录"));
    ASSERT_TRUE(support::waitUntil([&] { return window->findViewWithText("账号或密码错误") != nullptr; },
                                   "the refusal's message"));

    EXPECT_EQ(window->rootViewController(), login);
    EXPECT_EQ(*mainScreens, 0);
    EXPECT_FALSE(KZQRule::loginUser());
    EXPECT_FALSE(KZQRule::loginPassword());
    EXPECT_FALSE(KZQRule::accessToken());
    EXPECT_FALSE(RunSession::shared().accessToken());
}

TEST_F(LoginScreen, FillsTheFormFromTheStoredCredentials) {
    struct Case {
        const char* name;
        bool autoLogin;
        std::optional<std::string> user, password;
        std::string shownUser, shownPassword;
        bool enabled, signsIn;
    };
    const Case cases[] = {
        {"splash with both stored", true, "10086", "123456", "10086", "123456", true, true},
        {"splash after a sign-out", true, "10086", std::nullopt, "", "", false, false},
        {"any other return to login", false, "10086", "123456", "10086", "", false, false},
        {"first start", false, std::nullopt, std::nullopt, "", "", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KZQRule::setLoginUser(c.user);
        KZQRule::setLoginPassword(c.password);
        const std::size_t sentBefore = loginRequests().size();
        auto login = showLogin(c.autoLogin);
        EXPECT_EQ(login->userCell()->infoTextFiled()->text(), c.shownUser);
        EXPECT_EQ(login->passwordCell()->infoTextFiled()->text(), c.shownPassword);
        EXPECT_EQ(login->sendButton()->isEnabled(), c.enabled);
        std::weak_ptr<LoginViewController> weak = login;
        login.reset();

        if (c.signsIn) {
            EXPECT_TRUE(
                support::waitUntil([&] { return onMainScreen(); }, "the main screen after the sign-in"));
        }
        // Whatever the screen sent has been answered before the server's log is read.
        ASSERT_TRUE(support::waitUntil([] { return platform::HttpClient::shared().inFlight() == 0; },
                                       "the login screen's requests answered"));
        EXPECT_EQ(loginRequests().size() - sentBefore, c.signsIn ? 1u : 0u);
        EXPECT_EQ(*mainScreens, c.signsIn ? 1 : 0);

        window->setRootViewController(nullptr);
        EXPECT_TRUE(support::waitUntil([&] { return weak.expired(); },
                                       "the login screen gone")); // after the sign-in's side requests
        *mainScreens = 0;
        KZQRule::instanceSingleton().resetForLaunch();
        RunSession::shared().reset();
        KZQRule::setLoginPassword(std::nullopt);
    }
}

TEST_F(LoginScreen, LoginButtonIsEnabledOnlyWhileBothFieldsHoldText) {
    auto login = showLogin();
    auto user = login->userCell()->infoTextFiled();
    auto password = login->passwordCell()->infoTextFiled();
    auto& button = *login->sendButton();

    struct Step {
        std::shared_ptr<platform::TextField> field;
        std::string typed; // empty: the delete key
        bool enabled;
    };
    const Step steps[] = {
        {user, "1", false},     // the password is still empty
        {password, "2", true},  // now both hold text
        {password, "", false},  // the password's last character is deleted
        {user, "0", false},     // typing into the other field does not bring it back
        {password, "  ", true}, // white space counts as text
        {user, "", true},       // the staff number still has a character left
        {user, "", false},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const Step& s = steps[i];
        window->layoutIfNeeded();
        ASSERT_TRUE(window->tapView(s.field));
        if (s.typed.empty())
            ASSERT_TRUE(window->deleteBackward());
        else
            ASSERT_TRUE(window->typeText(s.typed));
        EXPECT_EQ(button.isEnabled(), s.enabled);
    }
}

TEST_F(LoginScreen, TellsTheBaseScreensWhileItIsShowing) {
    auto login = showLogin();
    EXPECT_TRUE(KZQRule::instanceSingleton().nowInLoginMain);
    window->setRootViewController(platform::ViewController::create());
    EXPECT_FALSE(KZQRule::instanceSingleton().nowInLoginMain);
}

// One press signs in again however the key was lost: the dead key is dropped and the login goes
// again behind a new one, with no "会话已失效" in between.
TEST_F(LoginScreen, SignInRecoversWhenTheServerNoLongerKnowsTheKey) {
    struct Case {
        const char* name;
        std::function<void()> forget; // what happens between the two sign-ins
        std::size_t keyRefusals;      // logins the server refuses for their key meanwhile
    };
    const Case cases[] = {
        {"the server restarts", [&] { server->restart(); }, 1},
        // A key past its expiry on the server's clock is no key: the press fetches a new one first.
        {"the key's expiry passes", [] { platform::RunLoop::main().advance(platform::Duration(7201.0)); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KZQRule::setLoginUser(std::nullopt);
        showLogin();
        typeInto("请输入工号", "10086");
        typeInto("请输入密码", "123456");
        ASSERT_TRUE(window->tapViewWithText("登录"));
        ASSERT_TRUE(support::waitUntil([&] { return onMainScreen(); }, "the main screen"));
        const auto firstKey = RunSession::shared().connectInfo();
        ASSERT_TRUE(firstKey);

        c.forget();
        const auto loginsBefore = loginRequests().size(); // a restarted server's log starts afresh
        *mainScreens = 0;
        showLogin(); // back at the login screen, the staff number filled in
        typeInto("请输入密码", "123456");
        ASSERT_TRUE(window->tapViewWithText("登录"));
        ASSERT_TRUE(support::waitUntil([&] { return onMainScreen(); }, "the main screen after one press"));
        EXPECT_EQ(window->findViewWithText("会话已失效"), nullptr);
        const auto logins = loginRequests();
        ASSERT_EQ(logins.size() - loginsBefore, c.keyRefusals + 1);
        EXPECT_EQ(logins[loginsBefore].code,
                  c.keyRefusals ? std::optional<int>(1101) : std::optional<int>(0));
        const auto secondKey = RunSession::shared().connectInfo();
        ASSERT_TRUE(secondKey);
        EXPECT_NE(secondKey->session_key, firstKey->session_key);
        EXPECT_TRUE(logins.back().signatureValid);
        window->setRootViewController(nullptr);
        platform::RunLoop::main().runUntilIdle();
    }
}

// A server may give a key's expiry as its lifetime in seconds instead of a moment on its clock.
TEST_F(LoginScreen, SignsInWhenTheServerGivesTheKeysLifetime) {
    showLogin();
    typeInto("请输入工号", "10086");
    typeInto("请输入密码", "123456");
    ASSERT_TRUE(window->tapViewWithText("登录"));
    ASSERT_TRUE(support::waitUntil([&] { return onMainScreen(); }, "the main screen"));
    const auto held = RunSession::shared().connectInfo();
    ASSERT_TRUE(held);

    // The same key (the server still knows it) offered again, its expiry a lifetime of two hours.
    ConnectKeyFetch::forgetKey();
    const double issued = static_cast<double>(server->server().now());
    server->server().hookNext("account.authority.getkey",
                              devserver::Hook::answer(0, "",
                                                      {{"ver", "1.0"},
                                                       {"timestamp", issued},
                                                       {"session_key", *held->session_key},
                                                       {"session_secret", *held->session_secret},
                                                       {"expire_time", 7200},
                                                       {"create_time", issued}}));
    *mainScreens = 0;
    showLogin();
    typeInto("请输入密码", "123456");
    ASSERT_TRUE(window->tapViewWithText("登录"));
    ASSERT_TRUE(support::waitUntil([&] { return onMainScreen() || window->findViewWithText("网络错误"); },
                                   "the end of the sign-in"));
    ASSERT_TRUE(onMainScreen()) << "a lifetime is not a moment long past";
    EXPECT_TRUE(loginRequests().back().signatureValid);
    const auto key = RunSession::shared().connectInfo();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->expiresAt(), issued + 7200);

    // The lifetime counts from the reply's timestamp.
    platform::RunLoop::main().advance(platform::Duration(7200.0 - (key->timestamp() - issued) - 1));
    EXPECT_TRUE(RunSession::shared().connectInfo());
    platform::RunLoop::main().advance(platform::Duration(1.0));
    EXPECT_FALSE(RunSession::shared().connectInfo());
    window->setRootViewController(nullptr);
    platform::RunLoop::main().runUntilIdle();
}

// The keyboard as the login screen switches it on: the toolbar's arrow moves from the staff
// number to the password, "完成" and a tap outside the fields put the keyboard away.
TEST_F(LoginScreen, TheKeyboardsToolbarAndATapOutsideWorkOnTheForm) {
    auto login = showLogin();
    auto user = login->userCell()->infoTextFiled();
    auto password = login->passwordCell()->infoTextFiled();
    typeInto("请输入工号", "10086");
    ASSERT_TRUE(window->findViewWithText(platform::KeyboardToolbar::kDoneTitle));
    ASSERT_TRUE(window->tapViewWithAccessibilityIdentifier(platform::KeyboardToolbar::kNextIdentifier));
    EXPECT_TRUE(password->isFirstResponder());
    ASSERT_TRUE(window->typeText("123456"));
    EXPECT_TRUE(login->sendButton()->isEnabled());

    // Above the form, on the logo: outside every field.
    ASSERT_TRUE(window->tap({187, 40}));
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_FALSE(platform::Keyboard::shared().isVisible());

    ASSERT_TRUE(window->tapView(user));
    ASSERT_TRUE(window->tapViewWithText(platform::KeyboardToolbar::kDoneTitle));
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_FALSE(platform::Keyboard::shared().isVisible());
    EXPECT_EQ(user->text(), "10086");
    EXPECT_EQ(password->text(), "123456");
}

// The button follows every change of the text, also those that are no typed change: the clear
// button and input-method text.
TEST_F(LoginScreen, LoginButtonFollowsTheClearButtonAndInputMethodText) {
    auto login = showLogin();
    auto user = login->userCell()->infoTextFiled();
    auto password = login->passwordCell()->infoTextFiled();
    auto& button = *login->sendButton();
    typeInto("请输入工号", "10086");
    typeInto("请输入密码", "123456");
    ASSERT_TRUE(button.isEnabled());

    // The password's clear button empties it: no password, no login.
    window->layoutIfNeeded();
    const platform::Rect clear =
        password->convertRectToView(password->clearButtonRectForBounds(password->bounds()), nullptr);
    ASSERT_TRUE(window->tap({clear.x + clear.width / 2, clear.y + clear.height / 2}));
    EXPECT_EQ(password->text(), "");
    EXPECT_FALSE(button.isEnabled());

    // Text still being composed by an input method counts as text.
    password->setMarkedText("mima");
    EXPECT_TRUE(button.isEnabled());
    password->setMarkedText("");
    EXPECT_FALSE(button.isEnabled());

    ASSERT_TRUE(window->tapView(user));
    window->layoutIfNeeded();
    const platform::Rect userClear =
        user->convertRectToView(user->clearButtonRectForBounds(user->bounds()), nullptr);
    ASSERT_TRUE(window->tap({userClear.x + userClear.width / 2, userClear.y + userClear.height / 2}));
    EXPECT_EQ(user->text(), "");
    EXPECT_FALSE(button.isEnabled());
}
