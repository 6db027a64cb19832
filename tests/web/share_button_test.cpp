// The share button of a page that asks for it: the page's share script names what to share, the
// share panel shares it without the steward's token; a page without an answer, another host's
// page and a page whose script never ends share nothing, and the app goes on.
#include "WebPageFixture.h"

#include "platform/services/ShareClient.h"
#include "platform/web/WebView.h"

#include <algorithm>

using namespace vuvar;
using namespace vuvar::test;

// With the bar's other controls (plain_web_page_test.cpp): one engine start for them.
using WebPageControls = WebPageTest;

TEST_F(WebPageControls, TheShareButtonSharesWhatThePageNamesWithoutTheToken) {
    const std::string address = page("/h5/bridge.html?share=1");
    auto screen = open(address, "社区服务");
    ASSERT_TRUE(screen);
    // The page names its own address, which carries the token.
    ASSERT_EQ(screen->webView()->currentURL(), withToken(address, '&'));
    press(screen->shareButton());
    ASSERT_TRUE(panelShows());
    auto panel = ShareView::loadShareView();
    EXPECT_EQ(panel->shareTitle(), "社区服务");
    EXPECT_EQ(panel->shareContent(), "物业服务中心一站办理");
    EXPECT_EQ(panel->shareUrl(), address);

    ASSERT_TRUE(window->tapViewWithText("微信好友"));
    platform::RunLoop::main().runUntilIdle();
    const auto& shared = platform::ShareClient::shared().channelData(ShareHelper::kWeChatSession);
    EXPECT_EQ(shared.title, "社区服务");
    EXPECT_EQ(shared.url, address);
    EXPECT_TRUE(shows(ShareHelper::kSuccessText));
}

TEST_F(WebPageControls, TheShareButtonDoesNothingWithoutACompanyPagesAnswer) {
    struct Case {
        std::string address;
        const char* why;
    };
    const Case cases[] = {
        {page("/h5/links.html?share=1"), "a page without a share script"},
        {page("/h5/untitled.html?share=1"), "a page without a share script, without a title"},
        {otherHostPage("/h5/share.html?share=1"), "another host's page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto screen = open(c.address);
        ASSERT_TRUE(screen);
        press(screen->shareButton());
        EXPECT_FALSE(panelShows());
        EXPECT_EQ(top(), screen);
        navigation->popViewControllerAnimated(false);
    }
}

TEST_F(WebPageControls, APageWhoseShareScriptNeverEndsLeavesTheAppWorking) {
    auto screen = open(page("/h5/busy.html?share=1"));
    ASSERT_TRUE(screen);
    std::weak_ptr<KZQPlainWebViewController> weak = screen;
    // The page takes the share script up (it tells the server so) and never answers. Nothing
    // settles while the screen shows it: the script counts as on its way for as long as a page
    // may take.
    ASSERT_NO_FATAL_FAILURE(tapOn(screen->shareButton()));
    ASSERT_TRUE(support::waitUntil(
        [&] {
            const auto log = server->server().requestLog();
            return std::any_of(log.begin(), log.end(),
                               [](const auto& request) { return request.method == "pageShareBegun"; });
        },
        "the page to take the share script up", kPatience));
    transition();
    EXPECT_FALSE(panelShows());
    // The screen still answers: it leaves, and goes away with its page.
    ASSERT_NO_FATAL_FAILURE(tapOn(screen->backButton()));
    transition();
    EXPECT_EQ(top(), root);
    screen.reset();
    platform::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(weak.expired());
    ASSERT_TRUE(settle());
    // The script's time runs out with nobody to answer.
    platform::RunLoop::main().advance(platform::WebView::kScriptTimeLimit);
    platform::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(panelShows());
    EXPECT_EQ(top(), root);
}
