// The link bridge of the in-app web page: which of a page's "APP://" and "SHARE://" links act (the
// company page's own, by the user's tap) and which are refused (from a frame, from another host's
// page, from a redirect, without a tap), what each link opens, and which addresses load at all.
#include "WebPageFixture.h"

#include "platform/foundation/LogCapture.h"
#include "web/WebPageLinks.h"

#include <algorithm>

using namespace vuvar;
using namespace vuvar::test;
using platform::Json;

namespace {

std::string appLink(const Json& data) {
    return "APP://" + platform::percentEscape(data.dump());
}
std::string shareLink(const Json& data, const char* scheme = "SHARE://") {
    return scheme + platform::percentEscape(data.dump());
}

} // namespace

class Bridge : public WebPageTest {
  protected:
    // What a link led to: the screen on top of the page (a native stand-in's name or a web page's
    // address) and the share panel's title and link.
    struct Opened {
        std::string screen;
        std::string panelTitle;
        std::string panelUrl;
        bool operator==(const Opened&) const = default;
    };
    Opened openedOver(const std::shared_ptr<KZQPlainWebViewController>& page) const {
        Opened opened;
        if (top() != page) {
            if (auto web = std::dynamic_pointer_cast<KZQPlainWebViewController>(top()))
                opened.screen = web->frontPage();
            else
                opened.screen = routedOnTop();
        }
        auto panel = ShareView::loadShareView();
        if (panel->isShowing()) {
            opened.panelTitle = panel->shareTitle();
            opened.panelUrl = panel->shareUrl();
        }
        return opened;
    }
    // Back to the page: the screen on top leaves, the panel goes.
    void backTo(const std::shared_ptr<KZQPlainWebViewController>& page) {
        if (top() != page) navigation->popToViewController(page, false);
        ShareView::reset();
        platform::RunLoop::main().runUntilIdle();
    }
};

// What the bridge refuses and which addresses load at all: a suite of its own beside what the
// links open, each with one engine start.
using BridgeFilter = Bridge;

TEST_F(Bridge, TheCompanyPagesOwnLinksActWhenTapped) {
    struct Case {
        const char* id;
        Opened opened;
    };
    const std::string sharePage = page("/h5/share.html");
    const Case cases[] = {
        {"app-native", {"StewardReportViewController", "", ""}},
        {"script-app", {"StewardReportViewController", "", ""}}, // a script the tap ran
        {"app-web", {sharePage, "", ""}},
        {"share-full", {"", "社区活动", sharePage}},
    };
    auto screen = open(page("/h5/bridge.html"));
    ASSERT_TRUE(screen);
    const std::string shown = screen->webView()->documentURL();
    run(*screen->webView(), "window.marker = 'kept'");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        tap(screen, c.id);
        EXPECT_EQ(openedOver(screen), c.opened);
        backTo(screen);
        // The page is as it was: not reloaded, the link not loaded.
        EXPECT_EQ(screen->webView()->documentURL(), shown);
        EXPECT_EQ(run(*screen->webView(), "window.marker"), "kept");
    }
}

// The engine lends a tap's gesture on to the timers its handler starts (for a second): one tap
// acts once, however many of them call the app.
TEST_F(Bridge, OneTapActsOnceHoweverManyTimersItsHandlerStarts) {
    auto screen = open(page("/h5/bridge.html"));
    ASSERT_TRUE(screen);
    auto& web = *screen->webView();
    // The handler calls the app itself, then each of its timers clicks the page's own bridge link,
    // which starts its navigation at once. (On a machine slow enough for the timers to come after
    // the gesture's second, they carry no gesture at all.)
    run(web, "window.fired = 0; document.getElementById('script-app').onclick = () => {"
             "  document.getElementById('app-native').click();"
             "  for (let i = 0; i < 10000; ++i) setTimeout(() => {"
             "    document.getElementById('app-native').click();"
             "    if (++window.fired === 10000) document.title = 'fired';"
             "  });"
             "}; ''");
    // A second act would try to open its screen while the first one's slide runs.
    const platform::LogCapture log;
    tap(screen, "script-app");
    ASSERT_TRUE(support::waitUntil([&] { return web.title() == "fired"; }, "the timers", kPatience));
    ASSERT_TRUE(settle());
    transition();
    EXPECT_EQ(routedOnTop(), "StewardReportViewController");
    const auto stack = navigation->viewControllers();
    EXPECT_EQ(
        std::count_if(stack.begin(), stack.end(),
                      [](const auto& s) { return std::dynamic_pointer_cast<RoutedScreen>(s) != nullptr; }),
        1)
        << "one screen opened";
    EXPECT_FALSE(log.containsText("nested push")) << "the tap acted more than once";
}

TEST_F(Bridge, AWebPageALinkOpensGetsItsTitleAndTheToken) {
    auto screen = open(page("/h5/bridge.html"));
    tap(screen, "app-web");
    auto second = std::dynamic_pointer_cast<KZQPlainWebViewController>(top());
    ASSERT_TRUE(second);
    ASSERT_TRUE(loaded(*second));
    EXPECT_EQ(second->defaultTitle(), "社区活动");
    EXPECT_EQ(second->webView()->currentURL(), withToken(page("/h5/share.html")));
}

// Each case on a page of its own: a tap into a frame also makes the page's own taps count for
// nothing for a while (WebView::kGestureLifetime).
TEST_F(BridgeFilter, LinksThatAreNotTheCompanyPagesOwnTapAreRefused) {
    struct Case {
        const char* why;
        std::string address;
        std::function<void(const std::shared_ptr<KZQPlainWebViewController>&)> act;
    };
    // A row (33 points) of a frame (100 points) holding bridge-frame.html.
    auto tapFrameRow = [this](const char* frame, int row) {
        return [this, frame, row](const std::shared_ptr<KZQPlainWebViewController>& s) {
            const platform::Point centre = centreOf(*s->webView(), frame);
            ASSERT_TRUE(window->tap({centre.x, centre.y - 50 + 33 * row + 16}));
            ASSERT_TRUE(settle());
            transition();
        };
    };
    auto tapId = [this](const char* id) {
        return [this, id](const std::shared_ptr<KZQPlainWebViewController>& s) { tap(s, id); };
    };
    const Case cases[] = {
        {"a link in a frame of another host", page("/h5/bridge.html"), tapFrameRow("other-frame", 0)},
        {"a frame's link aimed at the whole page", page("/h5/bridge.html"), tapFrameRow("other-frame", 1)},
        {"a link in a frame of the company's own host", page("/h5/bridge.html"),
         tapFrameRow("same-frame", 0)},
        {"a redirect to a bridge link", page("/h5/bridge.html"), tapId("redirect-app")},
        {"a page that calls the app without a tap", page("/h5/bridge.html?auto=1"), nullptr},
        {"another host's page", otherHostPage("/h5/links.html"), tapId("app-native")},
        {"another host's page, a script run by the tap", otherHostPage("/h5/links.html"),
         tapId("script-app")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        auto screen = open(c.address);
        ASSERT_TRUE(screen);
        const std::string shown = screen->webView()->documentURL();
        if (c.act) c.act(screen);
        ASSERT_TRUE(settle());
        transition();
        EXPECT_EQ(openedOver(screen), Opened{});
        EXPECT_EQ(screen->webView()->documentURL(), shown);
        EXPECT_EQ(screen->webView()->currentURL(), screen->webView()->documentURL()) << "nothing is loading";
        navigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(BridgeFilter, OnlyWebAddressesLoad) {
    struct Case {
        const char* url;
        bool loads;
    };
    const Case cases[] = {
        {"http://127.0.0.1/a", true},
        {"https://127.0.0.1/a", true},
        {"about:blank", true},
        {"HTTP://127.0.0.1/a", true},
        {"tel:10086", false},
        {"ftp://127.0.0.1/a", false},
        {"file:///etc/hosts", false},
        {"data:text/html,x", false},
        {"javascript:alert(1)", false},
        {"about:srcdoc", false},
        {"app://x", false},
        {"", false},
        {"blob:http://127.0.0.1/1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(WebPageLinks::mayLoad(c.url), c.loads);
    }

    // A link of another scheme on a page: not loaded, nothing said.
    auto screen = open(page("/h5/bridge.html"));
    const std::string shown = screen->webView()->documentURL();
    tap(screen, "call");
    EXPECT_EQ(screen->webView()->documentURL(), shown);
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(platform::Application::shared().openedURLs(), std::vector<std::string>{});
}

// What the link filter makes of a link that may act (a tapped link of the company page, the
// answer of its share script).
TEST_F(BridgeFilter, TheLinkFilterTakesOverWhatItCanRead) {
    struct Case {
        std::string link;
        bool takenOver;
        Opened opened;
        const char* why;
    };
    const std::string sharePage = page("/h5/share.html");
    const Case cases[] = {
        {appLink({{"linkPageCode", "P0004"}}), true, {"StewardReportViewController", "", ""}, "a page code"},
        {"app://" + platform::percentEscape(R"({"linkPageCode":"P0005"})"),
         true,
         {"CommunityNoticeViewController", "", ""},
         "lower case"},
        {appLink({{"linkPageCode", "P0006"}, {"params", R"({"key1":"88"})"}}),
         true,
         {"RecruitVoteListViewController", "", ""},
         "a page code with its key"},
        {appLink({{"linkPageCode", "P004"}}), true, {}, "a code too short opens nothing, yet is taken"},
        {appLink({{"h5Url", sharePage}, {"headline", "活动"}}), true, {sharePage, "", ""}, "a web page"},
        {"App://" + platform::percentEscape(R"({"linkPageCode":"P0004"})"), false, {}, "mixed case"},
        {"APP://%zz", false, {}, "a broken escape"},
        {"APP://" + platform::percentEscape("[1]"), false, {}, "not an object"},
        {"APP://" + platform::percentEscape("{\"linkPageCode\":"), false, {}, "not JSON"},
        {shareLink({{"h5", sharePage}}), true, {"", "分享", sharePage}, "only a link: the default texts"},
        {shareLink({{"h5", sharePage}, {"title", "活动"}}, "share://"),
         true,
         {"", "活动", sharePage},
         "lower"},
        {shareLink({{"h5", ""}, {"title", "活动"}}), false, {}, "an empty link"},
        {shareLink({{"title", "活动"}}), false, {}, "no link"},
        {shareLink({{"h5", sharePage + "?accessToken=" + token() + "&a=1"}}),
         true,
         {"", "分享", sharePage + "?a=1"},
         "the steward's token is not shared"},
        {sharePage, false, {}, "a web address"},
    };
    auto screen = open(page("/h5/bridge.html"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(screen->urlOriginFliter(c.link), c.takenOver);
        transition();
        EXPECT_EQ(openedOver(screen), c.opened);
        if (!c.opened.panelTitle.empty()) {
            // The defaults of a link that names no text and no picture.
            auto panel = ShareView::loadShareView();
            EXPECT_EQ(panel->shareContent(), "分享");
            EXPECT_EQ(panel->shareImageUrl(), "");
        }
        backTo(screen);
    }
}
