// Signing out from the settings screen: only the server's success signs out, and then nothing of
// the steward is left for the next one (the token held and stored, the password, the run-time
// state), while the staff number stays for the login screen. A failure changes nothing.
#include "MineFixture.h"

#include "core/RemotePushModel.h"
#include "mine/AboutViewController.h"
#include "mine/MineSettingsViewController.h"
#include "platform/foundation/AppData.h"
#include "platform/foundation/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/PushClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScrollView.h"
#include "tests/support/Motion.h"
#include "tests/support/TempDir.h"
#include "tests/support/Unreadable.h"

#include <functional>
#include <unistd.h>

using namespace vuvar;
using vuvar::test::MineTest;

namespace {

class SignOut : public MineTest {
  protected:
    void SetUp() override {
        MineTest::SetUp();
        platform::PushClient::shared().setTags({"community_3001"}, "20001", nullptr);
        platform::RunLoop::main().runUntilIdle();
        ASSERT_TRUE(waitForMineData());
        KZQRule::instanceSingleton().mineDidNetData = true;
        ASSERT_TRUE(window->tapViewWithText("设置"));
        settle();
        settings = std::dynamic_pointer_cast<MineSettingsViewController>(topOfMineTab());
        ASSERT_TRUE(settings);
        // The pages' own requests are answered before the sign-out: on a loaded machine one of
        // them could otherwise reach the server after it and its "未登录" alert take the place of
        // what the sign-out says.
        ASSERT_TRUE(support::waitUntil([] { return platform::HttpClient::shared().inFlight() == 0; },
                                       "the pages' requests answered"));
    }
    void TearDown() override {
        settings.reset();
        MineTest::TearDown();
    }
    bool signedOutEvent() const {
        const auto& events = platform::AnalyticsClient::shared().events();
        return std::any_of(events.begin(), events.end(),
                           [](const platform::Json& e) { return e.value("event", "") == "profileSignOff"; });
    }

    // Taps "退出登录" and waits for the login screen it leads to, with the sign-out's request
    // answered: the login screen alone may also come from a request that failed.
    [[nodiscard]] ::testing::AssertionResult signOutToLogin() {
        if (!window->tapViewWithText("退出登录"))
            return ::testing::AssertionFailure() << "no 退出登录 to tap";
        auto shown = support::waitUntil(
            [&] {
                return std::dynamic_pointer_cast<LoginViewController>(window->rootViewController()) !=
                           nullptr &&
                       platform::HttpClient::shared().inFlight() == 0;
            },
            "the login screen after the sign-out");
        platform::RunLoop::main().runUntilIdle();
        return shown;
    }

    std::shared_ptr<MineSettingsViewController> settings;
};

} // namespace

TEST_F(SignOut, SuccessForgetsTheStewardAndReturnsToAnEmptyLoginScreen) {
    const auto token = RunSession::shared().accessToken();
    ASSERT_TRUE(token);
    std::weak_ptr<KZQTabBarController> weakTabs = tabs;
    std::weak_ptr<MineSettingsViewController> weakSettings = settings;
    std::weak_ptr<MineMainViewController> weakMine = mine;
    tabs.reset();
    mine.reset();
    settings.reset();
    // A notification parked for this steward, not yet shown.
    KZQRule::instanceSingleton().remotePushModel = std::make_shared<const RemotePushModel>();

    // The home page's run-time state of this steward: chosen functions and statistics.
    auto& rule = KZQRule::instanceSingleton();
    rule.configFuncArray = std::vector<ConfFuncsModel>{ConfFuncsModel{}};
    rule.staticsticsinfo = StatisticsinfoModel{};
    rule.questionOption = QuestionOptionModel{};

    ASSERT_TRUE(signOutToLogin());
    EXPECT_EQ(requestsFor("property.login.doLogout"), 1u);

    // What is stored: the token and the password are gone, the staff number stays.
    EXPECT_FALSE(KZQRule::accessToken());
    EXPECT_FALSE(KZQRule::loginPassword());
    EXPECT_EQ(KZQRule::loginUser(), "10086");
    // What is held for the run: no token, no run-time state of the steward.
    EXPECT_FALSE(RunSession::shared().accessToken());
    EXPECT_FALSE(KZQRule::instanceSingleton().mineDidNetData);
    EXPECT_FALSE(KZQRule::instanceSingleton().remotePushModel);
    EXPECT_FALSE(KZQRule::instanceSingleton().configFuncArray);
    EXPECT_FALSE(KZQRule::instanceSingleton().staticsticsinfo);
    EXPECT_FALSE(KZQRule::instanceSingleton().questionOption);
    // The services: the analytics profile signed off, the push tags and alias cleared.
    EXPECT_TRUE(signedOutEvent());
    EXPECT_TRUE(platform::PushClient::shared().currentTags().empty());
    EXPECT_EQ(platform::PushClient::shared().currentAlias(), "");

    // The login screen fills in the staff number only and does not sign in by itself.
    auto login = std::dynamic_pointer_cast<LoginViewController>(window->rootViewController());
    EXPECT_FALSE(login->autoLogin());
    EXPECT_EQ(login->userCell()->infoTextFiled()->text(), "10086");
    EXPECT_EQ(login->passwordCell()->infoTextFiled()->text(), "");
    EXPECT_FALSE(login->sendButton()->isEnabled());
    EXPECT_EQ(requestsFor("property.login.doLogin"), 1u) << "only the fixture's own sign-in";

    // The tab bar went, with every screen in it.
    EXPECT_TRUE(
        support::waitUntil([&] { return weakTabs.expired() && weakMine.expired() && weakSettings.expired(); },
                           "the tab bar and its screens gone"));

    // The next request carries no token of the steward who left (and the server forgot it too).
    platform::Json data;
    EXPECT_FALSE(support::callServer(RequestManager::POST, KZQAPIUrl::urlForMineMainPage(),
                                     platform::Json::object(), data));
    auto log = server->server().requestLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().method, "property.myHomePageService.homePage");
    EXPECT_EQ(log.back().fields["params"].find(*token), std::string::npos) << log.back().fields["params"];
    EXPECT_EQ(log.back().rawQuery.find(*token), std::string::npos);
}

TEST_F(SignOut, AFailureLeavesTheStewardSignedIn) {
    struct Case {
        const char* name;
        devserver::Hook hook;
        const char* shown; // what the toast says, if anything in particular
    };
    const Case cases[] = {
        {"the server refuses", devserver::Hook::answer(2001, "系统繁忙"), "系统繁忙"},
        // (A dropped connection is tried again by the HTTP client, which the server then answers.)
        {"the server's gateway fails", devserver::Hook::raw(502, "text/html", "<h1>Bad Gateway</h1>"),
         nullptr},
    };
    const auto token = RunSession::shared().accessToken();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t sent = requestsFor("property.login.doLogout");
        server->server().hookNext("property.login.doLogout", c.hook);
        ASSERT_TRUE(window->tapViewWithText("退出登录"));
        ASSERT_TRUE(support::waitUntil([&] { return requestsFor("property.login.doLogout") > sent; },
                                       "the sign-out request"));
        ASSERT_TRUE(support::waitUntil([] { return platform::HttpClient::shared().inFlight() == 0; },
                                       "the sign-out's reply"));
        platform::RunLoop::main().runUntilIdle();
        if (c.shown) {
            EXPECT_TRUE(window->findViewWithText(c.shown));
        }

        EXPECT_EQ(window->rootViewController(), tabs);
        EXPECT_EQ(topOfMineTab(), settings);
        EXPECT_EQ(KZQRule::accessToken(), token);
        EXPECT_EQ(KZQRule::loginPassword(), "123456");
        EXPECT_EQ(RunSession::shared().accessToken(), token);
        EXPECT_TRUE(KZQRule::instanceSingleton().mineDidNetData);
        EXPECT_FALSE(signedOutEvent());
        EXPECT_EQ(platform::PushClient::shared().currentAlias(), "20001");
        platform::RunLoop::main().advance(platform::Duration(3)); // the toast leaves
    }
}

TEST_F(SignOut, TheSettingsRowsLeadToAboutAndCallTheHotline) {
    ASSERT_EQ(settings->plainNavigationBar()->labelTitle()->text(), "设置");
    const std::string hotline = platform::Settings::shared().string("mine.hotline");
    ASSERT_NE(hotline.find('-'), std::string::npos) << "shown with the area code's dash";
    EXPECT_TRUE(window->findViewWithText(hotline));

    ASSERT_TRUE(window->tapViewWithText("APP服务热线"));
    std::string dialled = hotline;
    dialled.erase(std::remove(dialled.begin(), dialled.end(), '-'), dialled.end());
    EXPECT_EQ(platform::Application::shared().requestedURLs(),
              std::vector<std::string>{"telprompt://" + dialled});
    EXPECT_EQ(topOfMineTab(), settings);
    // The phone asks before it calls; leaving the prompt leaves the settings as they were.
    ASSERT_TRUE(window->tapViewWithText("取消"));
    ASSERT_TRUE(support::letMotionFinish());
    EXPECT_FALSE(window->findViewWithText("呼叫"));

    ASSERT_TRUE(window->tapViewWithText("关于vuvar"));
    settle();
    auto about = std::dynamic_pointer_cast<AboutViewController>(topOfMineTab());
    ASSERT_TRUE(about);
    EXPECT_EQ(about->versionLabel()->text(),
              "vuvar V" + platform::Settings::shared().string("app.shortVersion"));
    EXPECT_TRUE(window->findViewWithText(AboutViewController::kHeading));
    // The scroll content is the statement's height and 258 points more.
    const auto label = about->cultureLabel();
    EXPECT_GT(label->frame().height, 16 * 3) << "the statement runs over several lines";
    EXPECT_EQ(about->scrollView()->contentSize().height, label->frame().height + 258);
    EXPECT_EQ(label->frame().y, AboutViewController::kLogoHeight + 42 + 18 + 34);
}

namespace {

// A data folder the sign-out cannot write as usual.
struct HostileFolder {
    const char* name;
    // Makes the folder so for as long as the returned object lives; null when it cannot here.
    std::function<std::shared_ptr<void>(const std::filesystem::path& folder)> make;
    // Nothing in the folder can be written: the password stays, and the steward is told so.
    bool secretsStay;
    friend void PrintTo(const HostileFolder& c, std::ostream* out) { *out << c.name; }
};

std::shared_ptr<void> readOnly(const std::filesystem::path& path) {
    auto guard = std::make_shared<support::ReadOnlyPath>(path);
    return guard->active() ? guard : nullptr;
}

class SignOutOnHostileFolder : public SignOut, public ::testing::WithParamInterface<HostileFolder> {};

} // namespace

TEST_P(SignOutOnHostileFolder, LeavesNoSecretForTheNextLaunchOrSaysSo) {
    const HostileFolder& c = GetParam();
    const std::filesystem::path keychain = home->path() / "keychain.json";
    const auto token = KZQRule::accessToken();
    ASSERT_TRUE(token);
    // The device identifier stays in the keychain beside the secrets, as on any phone.
    const std::string device = KZQRule::deviceId();
    ASSERT_FALSE(device.empty());
    const std::size_t logins = requestsFor("property.login.doLogin");
    // The folder stays so up to and through the next launch, as a full disk would.
    auto hostile = c.make(home->path());
    if (!hostile) GTEST_SKIP() << "cannot make the data folder read-only here";
    // The tab bar goes with the sign-out: only the window holds it (its pages' later requests
    // would meet the old token and say "未登录" in place of any alert).
    tabs.reset();
    mine.reset();
    settings.reset();
    ASSERT_TRUE(signOutToLogin());
    // The steward is told, over the login screen, until they take it away.
    const char* told = c.secretsStay ? MineSettingsViewController::kStorageKeptText
                                     : MineSettingsViewController::kStorageClearedText;
    EXPECT_TRUE(window->findViewWithText(told));
    platform::RunLoop::main().advance(platform::Duration(3));
    EXPECT_TRUE(window->findViewWithText(told)) << "a tip would be gone before it is read";
    ASSERT_TRUE(window->tapViewWithText("确定"));
    ASSERT_TRUE(support::letMotionFinish());
    EXPECT_FALSE(window->findViewWithText(told));

    // What the disk keeps of the steward.
    const std::string onDisk = platform::readFile(keychain).value_or("");
    EXPECT_EQ(onDisk.find("123456") != std::string::npos, c.secretsStay) << onDisk;
    EXPECT_EQ(onDisk.find(*token) != std::string::npos, c.secretsStay) << onDisk;
    EXPECT_EQ(KZQRule::loginUser(), "10086");

    // The next launch: the stores read again from the folder, a login screen with automatic sign-in.
    window->setRootViewController(nullptr);
    platform::RunLoop::main().runUntilIdle();
    support::resetAppState();
    platform::setAppDataDir(home->path());
    KZQBaseViewController::setLoginScreenFactory([] { return LoginViewController::create(); });
    EXPECT_EQ(KZQRule::loginPassword().has_value(), c.secretsStay);
    auto login = LoginViewController::create();
    login->setAutoLogin(true);
    window->setRootViewController(login);
    platform::RunLoop::main().runUntilIdle();
    ASSERT_TRUE(support::waitUntil([] { return platform::HttpClient::shared().inFlight() == 0; },
                                   "the login screen's requests answered"));
    EXPECT_EQ(requestsFor("property.login.doLogin") - logins, c.secretsStay ? 1u : 0u);
    EXPECT_EQ(login->passwordCell()->infoTextFiled()->text(), c.secretsStay ? "123456" : "");
}

INSTANTIATE_TEST_SUITE_P(
    SignOut, SignOutOnHostileFolder,
    ::testing::Values(
        // The keychain is written over in place: the secrets go, the rest stays.
        HostileFolder{"ReadOnlyFolder", [](const auto& folder) { return readOnly(folder); }, false},
        // Room for a few bytes only, not for what is left (the device identifier): the keychain is
        // left as an empty store.
        HostileFolder{
            "FullFolder",
            [](const auto&) -> std::shared_ptr<void> { return std::make_shared<support::FileSizeLimit>(16); },
            false},
        // The keychain is the app's own file: made writable, it is written over in place.
        HostileFolder{"ReadOnlyFolderAndFile",
                      [](const auto& folder) -> std::shared_ptr<void> {
                          auto file = readOnly(folder / "keychain.json");
                          auto dir = file ? readOnly(folder) : nullptr;
                          if (!dir) return nullptr;
                          return std::make_shared<std::pair<std::shared_ptr<void>, std::shared_ptr<void>>>(
                              file, dir);
                      },
                      false},
        // The keychain is a second name of a file elsewhere, which is not the app's to write, and
        // the name cannot go: the honest answer is to say the password stays.
        HostileFolder{"ReadOnlyFolderWithAHardLink",
                      [](const auto& folder) -> std::shared_ptr<void> {
                          auto outside = std::make_shared<support::TempDir>();
                          if (::link((folder / "keychain.json").c_str(),
                                     (outside->path() / "elsewhere.json").c_str()))
                              return nullptr;
                          auto dir = readOnly(folder);
                          if (!dir) return nullptr;
                          return std::make_shared<std::pair<std::shared_ptr<void>, std::shared_ptr<void>>>(
                              outside, dir);
                      },
                      true}),
    [](const auto& info) { return std::string(info.param.name); });
