// The app end to end through a company web page: the app as it launches (its router's web page is
// the one the app registers), the stand-in server's pages and sign-in, nothing faked between them.
// A configured function opens a company page with the steward's token, an "APP://" link on it opens
// a native screen, the page is shared (the share stand-in's record carries no token), and an outside
// link goes to the system browser.
#include "WebPageFixture.h"

#include "app/KZQTabBarController.h"
#include "core/KZQRemotePushHandler.h"
#include "messages/MessageListViewController.h"
#include "platform/foundation/AppData.h"
#include "platform/ui/NavigationController.h"
#include "platform/web/WebEngine.h"
#include "tests/app/LaunchFixture.h"
#include "tests/support/LoopbackServer.h"

#include <httplib.h>

#include <fstream>

using namespace vuvar;
using namespace vuvar::test;
using platform::Json;

namespace {

std::vector<Json> sharesLog() {
    std::vector<Json> lines;
    std::ifstream in(platform::appDataDir() / "shares.log");
    for (std::string line; std::getline(in, line);)
        lines.push_back(platform::parseJson(line).value());
    return lines;
}

} // namespace

class AppThroughWebPages : public LaunchTest, protected PageHands {
  protected:
    void SetUp() override {
        LaunchTest::SetUp();
        ASSERT_TRUE(platform::WebEngine::shared().start())
            << platform::WebEngine::shared().unavailableReason();
    }
    void TearDown() override {
        ShareView::reset();
        ShareHelper::reset();
        LaunchTest::TearDown();
        platform::WebView::setFileChooser(nullptr);
        EXPECT_TRUE(platform::WebEngine::shared().endPagesAndForget(support::kWaitLimit))
            << "page processes left behind";
    }
    static void TearDownTestSuite() {
        EXPECT_TRUE(platform::WebEngine::shared().shutdown(support::kWaitLimit))
            << "engine processes left behind";
        EXPECT_TRUE(platform::WebEngine::shared().helperProcesses().empty());
    }
    using PageHands::transition;
    void signIn() {
        signInByHand();
        ASSERT_TRUE(rootAs<KZQTabBarController>());
    }
    void press(const std::shared_ptr<platform::View>& control) {
        ASSERT_TRUE(control && !control->isHidden());
        const platform::Rect r = control->convertRectToView(control->bounds(), nullptr);
        ASSERT_TRUE(window->tap({r.x + r.width / 2, r.y + r.height / 2}));
        ASSERT_TRUE(settle());
        transition();
    }
};

TEST_F(AppThroughWebPages, AFunctionsCompanyPageCallsTheAppSharesAndLeadsOut) {
    // The steward reports are not built yet: the message list, a native screen of the app's own,
    // stands in as code 4's screen.
    signIn();
    PageTargets::shared().stewardReport = [] { return MessageListViewController::create(); };
    const std::string token = RunSession::shared().accessToken().value_or("");
    ASSERT_FALSE(token.empty());

    // A configured function with a web link, as the home page's grid hands it to the router.
    auto tabs = rootAs<KZQTabBarController>();
    auto home = std::dynamic_pointer_cast<KZQBaseViewController>(tabs->frontpageVC());
    ASSERT_TRUE(home);
    const std::string address = server->baseUrl() + "/h5/bridge.html?share=1";
    ConfFuncsModel function;
    function.h5Url = address;
    function.headline = "社区服务";
    home->pushByFuncsModel(function);
    transition();
    auto stack = home->navigationController();
    auto page = std::dynamic_pointer_cast<KZQPlainWebViewController>(stack->topViewController());
    ASSERT_TRUE(page) << "the app registered its web page screen with the router";
    ASSERT_TRUE(loaded(*page));
    EXPECT_EQ(page->webView()->currentURL(), address + "&accessToken=" + platform::percentEscape(token));
    EXPECT_EQ(page->plainNavigationBar()->labelTitle()->text(), "社区服务");

    // Its "APP://" link opens the native screen; back, the page is as it was.
    PageHands::tap(*window, *page->webView(), "app-native");
    auto native = std::dynamic_pointer_cast<MessageListViewController>(stack->topViewController());
    ASSERT_TRUE(native);
    ASSERT_TRUE(support::waitUntil([&] { return !native->messageArray().empty(); },
                                   "the native screen's list from the server"));
    stack->popViewControllerAnimated(true);
    transition();
    ASSERT_EQ(stack->topViewController(), page);
    EXPECT_EQ(page->webView()->documentURL(), address + "&accessToken=" + platform::percentEscape(token));

    // The page is shared to WeChat: title, text and link, without the token.
    press(page->shareButton());
    ASSERT_TRUE(window->tapViewWithText("微信好友"));
    platform::RunLoop::main().runUntilIdle();
    auto log = sharesLog();
    ASSERT_FALSE(log.empty());
    const Json& shared = log.back();
    EXPECT_EQ(shared.value("channel", ""), "wxsession");
    EXPECT_EQ(shared.value("title", ""), "社区服务");
    EXPECT_EQ(shared.value("content", ""), "物业服务中心一站办理");
    EXPECT_EQ(shared.value("url", ""), address);
    EXPECT_EQ(shared.dump().find(token), std::string::npos) << shared.dump();
    advance(2); // the tip leaves

    // An outside link: in the page it loads without the token; a QR code's outside link goes to
    // the system browser.
    PageHands::tap(*window, *page->webView(), "outside");
    ASSERT_TRUE(loaded(*page));
    const std::string outside =
        "http://localhost:" + std::to_string(server->server().port()) + "/h5/links.html";
    EXPECT_EQ(page->webView()->currentURL(), outside);
    QrCodeModel code;
    code.h5Url = outside;
    code.command = KZQPageRouter::kSystemBrowserCommand;
    page->pushByQrCodeModel(code);
    EXPECT_EQ(platform::Application::shared().openedURLs(), std::vector<std::string>{outside});
    EXPECT_EQ(stack->topViewController(), page);
}

// A notification's web page, opened from the alert: the steward's token goes with the company's
// page only; back from the page closes the whole landing.
TEST_F(AppThroughWebPages, ANotificationsPageCarriesTheTokenOnlyToTheCompany) {
    signIn();
    const std::string token = RunSession::shared().accessToken().value_or("");
    ASSERT_FALSE(token.empty());
    auto tabs = rootAs<KZQTabBarController>();
    const std::string company = server->baseUrl() + "/h5/notice-water.html";
    const std::string outside =
        "http://localhost:" + std::to_string(server->server().port()) + "/h5/notice-water.html";
    const struct {
        std::string url;
        std::string loaded;
    } cases[] = {
        {company, company + "?accessToken=" + platform::percentEscape(token)},
        {outside, outside},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        ASSERT_TRUE(platform::PushClient::shared().deliverNotification(
            Json{{"aps", {{"alert", "停水通知"}}}, {"cmd", 1}, {"url", c.url}},
            platform::ApplicationState::active));
        ASSERT_TRUE(window->tapViewWithText(AppDelegate::kPushAlertOpen));
        advance(1.0);
        transition();
        auto landing = std::dynamic_pointer_cast<KZQRemotePushHandler>(tabs->presentedViewController());
        ASSERT_TRUE(landing);
        auto page = std::dynamic_pointer_cast<KZQPlainWebViewController>(landing->topViewController());
        ASSERT_TRUE(page) << "the landing opened the app's web page";
        ASSERT_TRUE(loaded(*page));
        EXPECT_EQ(page->webView()->currentURL(), c.loaded);

        press(page->backButton());
        EXPECT_FALSE(tabs->presentedViewController()) << "back from the page closed the landing";
    }
}

// The app as it launches takes a page's file input as its forms take a picture: the action sheet
// of 拍照 and 从相册选择 shows (a web view without a chooser refuses the input, and the page hears
// of the choice given up).
TEST_F(AppThroughWebPages, APagesFileInputOffersTheFormsPictureSheet) {
    signIn();
    support::LoopbackServer pages([](httplib::Server& routes) {
        routes.Get("/photo", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<!DOCTYPE html><html><head><meta charset='utf-8'><title>问</title></head>"
                            "<body style='margin:0'><input id='photo' type='file' accept='image/*' "
                            "style='display:block;width:200px;height:60px' "
                            "oncancel=\"document.title = '没选'\"></body></html>",
                            "text/html; charset=utf-8");
        });
    });
    auto tabs = rootAs<KZQTabBarController>();
    auto home = std::dynamic_pointer_cast<KZQBaseViewController>(tabs->frontpageVC());
    ASSERT_TRUE(home);
    ConfFuncsModel function;
    function.h5Url = pages.url("/photo");
    function.headline = "上传照片";
    home->pushByFuncsModel(function);
    transition();
    auto page = std::dynamic_pointer_cast<KZQPlainWebViewController>(
        home->navigationController()->topViewController());
    ASSERT_TRUE(page);
    ASSERT_TRUE(loaded(*page));
    auto web = page->webView();
    ASSERT_TRUE(window->tap(centreOf(*web, "photo")));
    ASSERT_TRUE(support::waitUntil(
        [&] { return window->findViewWithText("从相册选择") || web->title() != "问"; }, "the action sheet"));
    EXPECT_TRUE(window->findViewWithText("从相册选择")) << "the page got: " << web->title();
    EXPECT_TRUE(window->findViewWithText("拍照"));
    ASSERT_TRUE(window->tapViewWithText("取消"));
    transition();
    EXPECT_TRUE(support::waitUntil([&] { return web->title() == "没选"; }, "the choice given up"));
}
