// The hidden server switch: opened by five taps alternating between the login screen's bottom
// corners; choosing a host changes the host of every following request and drops the connect key.
#include "AccountFixture.h"

#include "account/KZQServerSwitchViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"

using namespace vuvar;
using vuvar::test::AccountTest;

namespace {

class ServerSwitch : public AccountTest {
  protected:
    enum Corner { left, right };
    // The tap lands 25 points in from the chosen side edge and 25 points up from the bottom.
    void tapCorner(Corner corner) {
        const auto b = window->bounds();
        window->tap({corner == left ? 25 : b.width - 25, b.height - 25});
    }
    // The switch is looked for inside a navigation stack presented over the window's root. The
    // result is null when nothing is presented or the stack's top is another screen.
    std::shared_ptr<KZQServerSwitchViewController> shownSwitch() const {
        auto root = window->rootViewController();
        auto stack = std::dynamic_pointer_cast<platform::NavigationController>(
            root ? root->presentedViewController() : nullptr);
        return stack ? std::dynamic_pointer_cast<KZQServerSwitchViewController>(stack->topViewController())
                     : nullptr;
    }
    // Opens the switch from a fresh login screen.
    std::shared_ptr<KZQServerSwitchViewController> openSwitch() {
        showLogin();
        // The five taps alternate starting from the left corner.
        for (Corner c : {left, right, left, right, left})
            tapCorner(c);
        settle();
        return shownSwitch();
    }
    void holdKey() {
        // A connect key is held so each test can see whether choosing a host drops it.
        auto key = std::make_shared<AuthorityConnect>();
        key->ver = "1.0";
        key->session_key = "K";
        key->session_secret = "S";
        RunSession::shared().setConnectInfo(key);
    }
};

} // namespace

TEST_F(ServerSwitch, OpensOnFiveTapsAlternatingBetweenTheBottomCorners) {
    showLogin();
    // A tap in the wrong corner does not count.
    for (Corner c : {right, left, right, left, right}) {
        tapCorner(c);
        settle();
        EXPECT_EQ(shownSwitch(), nullptr);
    }
    // The count is shared by every login screen of the run: a new one goes on from four taps.
    EXPECT_EQ(LoginViewController::switcherCount(), 1);
    showLogin();
    tapCorner(left);
    settle();
    ASSERT_NE(shownSwitch(), nullptr);
    EXPECT_NE(window->findViewWithText("切换环境"), nullptr);
    EXPECT_NE(window->findViewWithText("当前：" + server->host()), nullptr);
    EXPECT_EQ(LoginViewController::switcherCount(), LoginViewController::kSwitcherTaps);
}

TEST_F(ServerSwitch, ChoosingAFixedHostChangesTheHostAndDropsTheKey) {
    holdKey();
    // An app conf is set so the test can see that choosing a host clears it.
    KZQRule::setAppConf({{"versionNo", "3"}});
    ASSERT_NE(openSwitch(), nullptr);

    const std::string host =
        KZQServerSwitchViewController::hostForTag(KZQServerSwitchViewController::testing);
    // Each fixed host's row is labelled with its tag's name followed by the host.
    ASSERT_TRUE(window->tapViewWithText("测试：" + host));
    settle();
    EXPECT_EQ(shownSwitch(), nullptr);
    EXPECT_EQ(KZQAPIUrl::sharedInstance().rootDomain(), host);
    EXPECT_EQ(RunSession::shared().connectInfo(), nullptr);
    EXPECT_TRUE(KZQRule::appConf().is_null());
}

TEST_F(ServerSwitch, ClosingOrAnEmptyCustomHostChangesNothing) {
    holdKey();
    // A weak pointer lets the test check later that the closed switch was released, without
    // keeping it alive itself.
    std::weak_ptr<KZQServerSwitchViewController> opened = openSwitch();
    ASSERT_FALSE(opened.expired());
    // With the custom host field empty, "确定" leaves the switch open.
    ASSERT_TRUE(window->tapViewWithText("确定"));
    settle();
    EXPECT_NE(shownSwitch(), nullptr);

    ASSERT_TRUE(window->tapViewWithText("关闭"));
    settle();
    EXPECT_EQ(shownSwitch(), nullptr);
    EXPECT_EQ(KZQAPIUrl::sharedInstance().rootDomain(), server->host());
    EXPECT_NE(RunSession::shared().connectInfo(), nullptr);
    EXPECT_TRUE(opened.expired());
}

TEST_F(ServerSwitch, ATypedHostIsUsedForTheNextSignInAfterANewKey) {
    // The app starts on a host where nothing answers; the tester types the stand-in's address.
    KZQAPIUrl::sharedInstance().setRootDomain("127.0.0.1:1");
    holdKey();
    auto serverSwitch = openSwitch();
    ASSERT_NE(serverSwitch, nullptr);
    ASSERT_TRUE(window->tapView(serverSwitch->selfServerField()));
    ASSERT_TRUE(window->typeText(server->host()));
    ASSERT_TRUE(window->tapViewWithText("确定"));
    settle();
    ASSERT_EQ(shownSwitch(), nullptr);
    EXPECT_EQ(KZQAPIUrl::sharedInstance().rootDomain(), server->host());
    // The typed host is also stored in user defaults under "KZQ_SERVER_DOMAIN".
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey("KZQ_SERVER_DOMAIN"), server->host());

    typeInto("请输入工号", "10086");
    typeInto("请输入密码", "123456");
    ASSERT_TRUE(window->tapViewWithText("登录"));
    // The main screen appears only after the sign-in succeeds against the typed host.
    ASSERT_TRUE(support::waitUntil([&] { return *mainScreens > 0; }, "the main screen after the sign-in"));

    auto log = server->server().requestLog();
    ASSERT_GE(log.size(), 2u);
    // The held key was dropped when the host changed, so the sign-in first asks the new host for a
    // key. The login request then carries a valid signature made with that key.
    EXPECT_EQ(log[0].method, "account.authority.getkey");
    EXPECT_EQ(log[1].method, "property.login.doLogin");
    EXPECT_TRUE(log[1].signatureValid);
}

TEST_F(ServerSwitch, CloseStandsInTheBarsRowUnderTheStatusBar) {
    ASSERT_NE(openSwitch(), nullptr);
    auto close = window->findViewWithText("关闭");
    auto title = window->findViewWithText("切换环境");
    ASSERT_TRUE(close && title);
    const platform::Rect closeText = window->visibleRect(*close);
    const platform::Rect titleText = window->visibleRect(*title);
    // The close button's text lies below the status bar and is level with the title, within one
    // point.
    EXPECT_GE(closeText.minY(), platform::Screen::kStatusBarHeight);
    EXPECT_NEAR(closeText.midY(), titleText.midY(), 1);
}
