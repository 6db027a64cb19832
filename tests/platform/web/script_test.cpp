// Scripts run in the page by the real engine: the page's title and share link, what a result
// becomes as text, and a script that never ends, which leaves the app working.
#include "platform/net/UrlCodec.h"
#include "tests/platform/web/WebFixture.h"

#include <future>
#include <memory>

namespace webtest {
namespace {

// A suite of its own: the engine starts once for it.
using WebViewScripts = WebViewTest;

TEST_F(WebViewScripts, TitleAndShareLinkComeFromThePage) {
    ASSERT_TRUE(load(page("/h5/share.html")));
    EXPECT_EQ(run("document.title"), "分享页");
    EXPECT_TRUE(titleBecomes("分享页"));

    const std::string link = run("pageShare()");
    ASSERT_EQ(link.rfind("SHARE://", 0), 0u) << link;
    auto data =
        platform::parseJson(percentUnescape(link.substr(8))).value_or(platform::Json::value_t::discarded);
    ASSERT_TRUE(data.is_object()) << link;
    EXPECT_EQ(data.value("title", ""), "社区活动");
    EXPECT_EQ(data.value("h5", ""), page("/h5/share.html"));

    // The invite page's share link names the invite page.
    ASSERT_TRUE(load(page("/h5/property/yqts/yqts.html?share=1&accessToken=t")));
    EXPECT_EQ(run("document.title"), "邀请同事加入");
    auto invite = platform::parseJson(percentUnescape(run("pageShare()").substr(8)))
                      .value_or(platform::Json::value_t::discarded);
    EXPECT_EQ(invite.value("h5", ""), page("/h5/property/yqts/yqts.html"));
}

TEST_F(WebViewScripts, AResultComesBackAsText) {
    ASSERT_TRUE(load(page("/h5/share.html")));
    struct Case {
        const char* script;
        std::optional<std::string> result; // none: an error
    };
    const std::vector<Case> cases{
        {"'社区' + 1", "社区1"},
        {"1 + 1", "2"},
        {"0.5", "0.5"},
        {"true", "true"},
        {"''", ""},
        {"null", ""},
        {"undefined", ""},
        {"({ a: 1 })", ""},
        {"[1, 2]", ""},
        {"noSuchFunction()", std::nullopt},
        {"throw new Error('坏了')", std::nullopt},
        {"document.title = '新标题'; document.title", "新标题"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        auto answer = evaluate(c.script);
        EXPECT_EQ(answer.result, c.result) << answer.error;
        EXPECT_EQ(answer.error.empty(), c.result.has_value()) << answer.error;
    }
    EXPECT_TRUE(titleBecomes("新标题"));
}

TEST_F(WebViewScripts, APageWhoseScriptNeverEndsLeavesTheAppWorking) {
    ASSERT_TRUE(load(page("/h5/busy.html")));
    bool answered = false;
    std::string error;
    web->evaluateJavaScript("pageShare()",
                            [&](const std::optional<std::string>& result, const std::string& why) {
                                answered = true;
                                EXPECT_FALSE(result);
                                error = why;
                            });

    // The app goes on: its timers fire, another page loads and answers, the window draws, and
    // a tap on the stuck page returns at once.
    bool fired = false;
    RunLoop::main().postAfterDetached(Duration(1), [&] { fired = true; });
    RunLoop::main().advance(Duration(1));
    EXPECT_TRUE(fired);
    auto other = makeView({0, 0, 375, 300});
    extra.push_back(other);
    ASSERT_TRUE(load(page("/h5/share.html"), other));
    EXPECT_EQ(run("document.title", other), "分享页");
    EXPECT_TRUE(Renderer::render(*window));
    window->bringSubviewToFront(web);
    EXPECT_TRUE(window->tap({100, 400}));
    EXPECT_FALSE(answered);

    // Past its time limit the script ends with an error; an answer after that is not passed on.
    RunLoop::main().advance(WebView::kScriptTimeLimit);
    EXPECT_TRUE(answered);
    EXPECT_NE(error.find("did not answer"), std::string::npos) << error;

    // The stuck page's process ends with its view.
    const auto before = WebEngine::shared().helperProcesses().size();
    web->removeFromSuperview();
    web.reset();
    EXPECT_TRUE(waitUntil([&] { return WebEngine::shared().helperProcesses().size() < before; },
                          "the stuck page's process to end"));
    EXPECT_EQ(run("document.title", other), "分享页");
}

TEST_F(WebViewScripts, AScriptOfAViewThatWentAwayIsNotAnswered) {
    ASSERT_TRUE(load(page("/h5/share.html")));
    bool answered = false;
    // What the completion holds (its screen, say) is let go with the view, not kept for an answer.
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> heldWeakly = held;
    web->evaluateJavaScript("document.title",
                            [&, held = std::move(held)](const std::optional<std::string>&,
                                                        const std::string&) { answered = true; });
    web->removeFromSuperview();
    web.reset();
    EXPECT_TRUE(heldWeakly.expired());
    RunLoop::main().advance(WebView::kScriptTimeLimit);
    EXPECT_TRUE(WebEngine::shared().shutdown(support::kWaitLimit));
    RunLoop::main().runUntilIdle();
    EXPECT_FALSE(answered);
}

#ifndef NDEBUG
// The engine's side of the web view runs on the engine thread only; a call from the main thread is
// a fault that debug builds stop at once, naming it.
TEST_F(WebViewScripts, AnEngineThreadCallFromTheMainThreadStopsTheProgram) {
    ASSERT_TRUE(load(page("/h5/share.html")));
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(WebEngine::shared().context(), "WebEngine::context: called off the web engine thread");
    EXPECT_DEATH(WebEngine::shared().tell([] {}), "ServiceBridge::tell: called off the web engine thread");
    // And the other way round: the view's side on the engine thread.
    bool died = false;
    EXPECT_DEATH(
        {
            auto done = std::make_shared<std::promise<void>>();
            WebEngine::shared().perform([this, done] {
                web->reload();
                done->set_value();
            });
            done->get_future().wait();
            died = true;
        },
        "WebView::reload: called off the main thread");
    EXPECT_FALSE(died);
}
#endif

} // namespace
} // namespace webtest
