// Navigations through the real engine against the stand-in server's pages: every redirect hop,
// frame and link goes to the delegate first; back, reload and failures come from the engine.
#include "platform/net/UrlCodec.h"
#include "platform/ui/NavigationController.h"
#include "platform/web/WebViewProgress.h"
#include "tests/platform/web/WebFixture.h"
#include "tests/support/ClosedPort.h"

#include <atomic>
#include <cstddef>

namespace webtest {
namespace {

using Type = WebViewNavigationType;
using support::closedPort;

// Two suites of their own, each with one engine start: the engine's start and the loads, redirects
// and failures of a page; and what a page's frames and links ask.
using WebViewLoads = WebViewTest;
using WebViewLinks = WebViewTest;

// The first page of a run is made and asked to load at once, while the engine starts: its
// progress shows from the start, and the load and the settings asked for go to the engine once it
// runs.
TEST_F(WebViewLoads, TheFirstPageOfARunDoesNotWaitForTheEngine) {
    ASSERT_NO_FATAL_FAILURE(stopEngine());

    struct Bar : WebViewProgressDelegate {
        void webViewProgress_updateProgress(WebViewProgress&, double value) override {
            values.push_back(value);
        }
        std::vector<double> values;
    };
    auto first = makeView(window->bounds());
    auto bar = std::make_shared<Bar>();
    auto progress = WebViewProgress::create(*first, delegates.at(first.get()), bar);
    first->setJavaScriptEnabled(false);
    first->loadRequest(page("/h5/share.html"));
    EXPECT_FALSE(first->hasEngine()) << "made without waiting for the engine";
    EXPECT_TRUE(first->isBusy());
    EXPECT_EQ(bar->values, (std::vector<double>{WebViewProgress::kRequestedProgress}));

    ASSERT_TRUE(waitUntil([&] { return delegateOf(first).ended() == 1; }, "the first page to load"));
    EXPECT_EQ(delegateOf(first).finished, 1);
    EXPECT_TRUE(first->hasEngine());
    EXPECT_FALSE(first->isJavaScriptEnabled()) << "the setting waited for the engine as well";
    EXPECT_EQ(run("document.title", first), "分享页");
    EXPECT_EQ(bar->values.back(), 1);
}

// Views that wait for the engine to start may go away meanwhile: before it runs, or while another
// waiting view's page is made (its delegate hears of the load it asked for, and drops a view).
// The engine then neither reaches them nor forgets the others.
TEST_F(WebViewLoads, AViewThatGoesAwayWhileTheEngineStartsIsNotReached) {
    ASSERT_NO_FATAL_FAILURE(stopEngine());

    struct Dropping : RecordingDelegate {
        void webViewDidRequestLoad(WebView&) override {
            if (++requests == 2) dropped.reset(); // the load asked for before the engine ran goes ahead
        }
        int requests = 0;
        std::shared_ptr<WebView> dropped;
    };
    auto first = WebView::create(window->bounds());
    auto second = WebView::create(window->bounds());
    auto third = WebView::create(window->bounds());
    auto last = WebView::create(window->bounds());
    auto dropping = std::make_shared<Dropping>();
    first->setDelegate(dropping);
    auto lastDelegate = std::make_shared<RecordingDelegate>();
    last->setDelegate(lastDelegate);
    for (const auto& view : {first, second, third, last})
        window->addSubview(view);
    first->loadRequest(page("/h5/share.html"));
    last->loadRequest(page("/h5/links.html"));
    ASSERT_FALSE(first->hasEngine()) << "the engine starts after this";

    third->removeFromSuperview();
    third.reset(); // before the engine runs
    second->removeFromSuperview();
    dropping->dropped = std::move(second); // as the first view's page is made

    ASSERT_TRUE(waitUntil([&] { return dropping->ended() == 1 && lastDelegate->ended() == 1; },
                          "the pages of the views left to load"));
    EXPECT_EQ(dropping->finished, 1);
    EXPECT_EQ(lastDelegate->finished, 1);
    EXPECT_FALSE(dropping->dropped);
    EXPECT_EQ(run("document.title", first), "分享页");
    EXPECT_EQ(run("document.title", last), "链接页");
    for (const auto& view : {first, last})
        view->removeFromSuperview();
}

// In a forked child: says what the engine there is, and ends with 5 when it neither runs nor can
// start nor keeps anyone waiting, else 6.
[[noreturn]] void endSayingWhatTheForkedEngineIs() {
    auto& engine = WebEngine::shared();
    const bool running = engine.isRunning();
    const bool started = engine.start();
    const bool startable = engine.canStart();
    const bool busy = engine.isBusy();
    std::fprintf(stderr, "running %d, started %d, startable %d, busy %d: %s\n", running, started, startable,
                 busy, engine.unavailableReason().c_str());
    std::_Exit(running || started || startable || busy ? 6 : 5);
}

// A child forked from a process whose engine runs (as a test's child is) holds none of it: the
// engine's thread is not there, and the display connection is the parent's. The engine cannot
// start there and says so at once, and nothing waits for it.
TEST_F(WebViewLoads, AForkOfTheProcessHasNoEngine) {
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(endSayingWhatTheForkedEngineIs(), ::testing::ExitedWithCode(5), "forked");
}

TEST_F(WebViewLoads, EveryRedirectHopIsAskedAboutOnItsOwn) {
    ASSERT_TRUE(load(page("/h5/redirect/3")));
    auto& d = delegate();
    EXPECT_EQ(d.askedURLs(), (std::vector<std::string>{page("/h5/redirect/3"), page("/h5/redirect/2"),
                                                       page("/h5/redirect/1"), page("/h5/redirected.html")}));
    std::vector<bool> redirects;
    for (const auto& a : d.asked)
        redirects.push_back(a.request.isRedirect);
    EXPECT_EQ(redirects, (std::vector<bool>{false, true, true, true}));
    EXPECT_EQ(d.events.back(), "finish");
    EXPECT_EQ(d.failed, 0);
    EXPECT_TRUE(titleBecomes("跳转到达"));
    EXPECT_EQ(web->currentURL(), page("/h5/redirected.html"));
}

TEST_F(WebViewLoads, ARefusedRedirectHopEndsTheLoadThere) {
    delegate().allow = [](const URLRequest& r) { return r.URL.find("/h5/redirect/1") == std::string::npos; };
    ASSERT_TRUE(load(page("/h5/redirect/3")));
    auto& d = delegate();
    EXPECT_EQ(d.askedURLs(), (std::vector<std::string>{page("/h5/redirect/3"), page("/h5/redirect/2"),
                                                       page("/h5/redirect/1")}));
    EXPECT_EQ(d.finished, 0);
    ASSERT_EQ(d.failed, 1);
    EXPECT_EQ(d.errors[0].kind, WebError::Kind::interrupted) << d.errors[0].message;
    EXPECT_NE(run("document.title"), "跳转到达");
}

TEST_F(WebViewLinks, AFrameFromAnotherHostIsAskedAboutAndShownOnlyWhenAllowed) {
    struct Case {
        bool allowFrame;
        bool green; // the framed page's background in the frame's place
    };
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.allowFrame);
        auto view = makeView(window->bounds());
        extra.push_back(view);
        auto& d = delegateOf(view);
        d.allow = [&](const URLRequest& r) {
            return c.allowFrame || r.URL.find("framed") == std::string::npos;
        };
        ASSERT_TRUE(load(page("/h5/frame.html"), view));
        ASSERT_TRUE(settle());
        EXPECT_EQ(d.askedURLs(),
                  (std::vector<std::string>{page("/h5/frame.html"), otherHostPage("/h5/framed.html")}));
        EXPECT_EQ(d.events.back(), "finish");
        EXPECT_TRUE(titleBecomes("框架页", view));
        // The frame is 375 x 200 at the top; its page is green.
        const Color green = Color::fromHex(0x2e7d32);
        auto framePixel = [&] {
            auto picture = view->snapshot();
            return picture ? picture->pixel(2 * 100, 2 * 100) : Color::clear();
        };
        if (c.green)
            EXPECT_TRUE(waitUntil([&] { return framePixel() == green; }, "the frame's page to be drawn"));
        else
            EXPECT_NE(framePixel(), green);
        window->bringSubviewToFront(view);
    }
}

TEST_F(WebViewLinks, ALinkIntoAFrameIsAskedAboutAndLoadsInTheFrame) {
    ASSERT_TRUE(load(page("/h5/frame.html")));
    auto& d = delegate();
    const Color green = Color::fromHex(0x2e7d32);
    auto framePixel = [&] {
        auto picture = web->snapshot();
        return picture ? picture->pixel(2 * 100, 2 * 100) : Color::clear();
    };
    ASSERT_TRUE(waitUntil([&] { return framePixel() == green; }, "the frame's page to be drawn"));

    tapElement("into-frame");
    ASSERT_EQ(d.asked.size(), 3u);
    EXPECT_EQ(d.asked[2].request.URL, page("/h5/redirected.html"));
    EXPECT_EQ(d.asked[2].type, Type::linkClicked);
    // The frame shows the linked page; the page around it stays.
    EXPECT_TRUE(waitUntil([&] { return framePixel() == Color::white(); }, "the linked page in the frame"));
    EXPECT_EQ(web->currentURL(), page("/h5/frame.html"));
    EXPECT_EQ(d.events.back(), "ask " + page("/h5/redirected.html"));
}

TEST_F(WebViewLinks, AWindowALinkWouldOpenLoadsInThisView) {
    ASSERT_TRUE(load(page("/h5/links.html")));
    tapElement("blank");
    ASSERT_TRUE(waitUntil([&] { return delegate().finished == 2; }, "the linked page"));
    EXPECT_EQ(delegate().askedURLs().back(), page("/h5/share.html"));
    EXPECT_TRUE(titleBecomes("分享页"));
}

TEST_F(WebViewLinks, AFollowedLinkCanBeGoneBackFromAndReloaded) {
    ASSERT_TRUE(load(page("/h5/links.html")));
    EXPECT_FALSE(web->canGoBack());
    auto& d = delegate();

    tapElement("next");
    ASSERT_TRUE(waitUntil([&] { return d.finished == 2; }, "the linked page"));
    ASSERT_EQ(d.asked.size(), 2u);
    EXPECT_EQ(d.asked[1].request.URL, page("/h5/share.html"));
    EXPECT_EQ(d.asked[1].type, Type::linkClicked);
    EXPECT_TRUE(d.asked[1].request.isUserGesture);
    EXPECT_FALSE(d.asked[1].request.isRedirect);
    EXPECT_TRUE(titleBecomes("分享页"));
    EXPECT_TRUE(web->canGoBack());

    web->goBack();
    ASSERT_TRUE(waitUntil([&] { return d.finished == 3; }, "the page gone back to"));
    EXPECT_EQ(d.asked.back().type, Type::backForward);
    EXPECT_TRUE(titleBecomes("链接页"));
    EXPECT_FALSE(web->canGoBack());
    EXPECT_TRUE(web->canGoForward());

    // A reload is asked about like any navigation.
    web->reload();
    ASSERT_TRUE(waitUntil([&] { return d.finished == 4; }, "the reload"));
    EXPECT_EQ(d.asked.back().type, Type::reload);
    EXPECT_EQ(d.asked.back().request.URL, page("/h5/links.html"));
    EXPECT_EQ(web->currentURL(), page("/h5/links.html"));
    EXPECT_EQ(d.events, (std::vector<std::string>{"ask " + page("/h5/links.html"), "start", "finish",
                                                  "ask " + page("/h5/share.html"), "start", "finish",
                                                  "ask " + page("/h5/links.html"), "start", "finish",
                                                  "ask " + page("/h5/links.html"), "start", "finish"}));
}

TEST_F(WebViewLoads, AFailedLoadIsReportedOnceAndTheViewGoesOn) {
    const std::string refused = "http://127.0.0.1:" + std::to_string(closedPort()) + "/h5/share.html";
    ASSERT_TRUE(load(refused));
    auto& d = delegate();
    EXPECT_EQ(d.events, (std::vector<std::string>{"ask " + refused, "start", "fail"}));
    ASSERT_EQ(d.errors.size(), 1u);
    EXPECT_EQ(d.errors[0].kind, WebError::Kind::network);
    EXPECT_EQ(d.errors[0].failingURL, refused);
    EXPECT_FALSE(d.errors[0].message.empty());
    EXPECT_EQ(d.lastProgress, 1.0);
    EXPECT_TRUE(settle());

    // The next load works as if nothing had happened.
    ASSERT_TRUE(load(page("/h5/share.html")));
    EXPECT_EQ(d.events.back(), "finish");
    EXPECT_TRUE(titleBecomes("分享页"));
}

TEST_F(WebViewLoads, AnAddressTheEngineCannotReadFailsAndTheViewGoesOn) {
    auto& d = delegate();
    for (const char* junk : {"not a url", "http://[bad", "http://127.0.0.1:80800/"}) {
        SCOPED_TRACE(junk);
        d.events.clear();
        d.errors.clear();
        ASSERT_TRUE(load(junk));
        EXPECT_EQ(d.events.back(), "fail");
        ASSERT_EQ(d.errors.size(), 1u);
        EXPECT_EQ(d.errors[0].kind, WebError::Kind::network);
        EXPECT_FALSE(d.errors[0].message.empty());
    }
    ASSERT_TRUE(load(page("/h5/share.html")));
    EXPECT_EQ(d.events.back(), "finish");
    EXPECT_EQ(run("document.title"), "分享页");
}

TEST_F(WebViewLoads, ProgressRisesToOneBeforeTheLoadEnds) {
    ASSERT_TRUE(load(page("/h5/share.html")));
    auto& d = delegate();
    ASSERT_FALSE(d.progressSeen.empty());
    EXPECT_GT(d.progressSeen.front(), 0.0);
    EXPECT_TRUE(std::is_sorted(d.progressSeen.begin(), d.progressSeen.end()));
    EXPECT_EQ(d.progressAtEnd, 1.0);
    EXPECT_EQ(web->estimatedProgress(), 1.0);
}

// What the app's link bridge relies on: a page's "APP://" and "SHARE://" navigations (links and
// scripts) reach the delegate with what they carry, and one the delegate refuses loads nothing.
// The engine writes every scheme in lower case, however the page wrote it.
TEST_F(WebViewLinks, BridgeLinksReachTheDelegateAndARefusedOneLoadsNothing) {
    ASSERT_TRUE(load(page("/h5/links.html")));
    auto& d = delegate();
    std::vector<std::string> takenOver;
    d.allow = [&](const URLRequest& r) {
        for (const char* scheme : {"app://", "share://"})
            if (r.URL.rfind(scheme, 0) == 0) {
                takenOver.push_back(r.URL);
                return false;
            }
        return true;
    };
    struct Case {
        const char* id;
        const char* scheme;
        const char* json; // what the link carries, unescaped; null: a share link to the share page
    };
    const std::vector<Case> cases{
        {"app-native", "app://", R"({"linkPageCode":"P0004"})"}, // written "APP://"
        {"app-lower", "app://", R"({"linkPageCode":"P0004"})"},  // written "app://"
        {"app-mixed", "app://", R"({"linkPageCode":"P0004"})"},  // written "App://"
        {"share-h5-only", "share://", nullptr},                  // written "SHARE://"
        {"script-app", "app://", R"({"linkPageCode":"P0005"})"}, // a script's navigation
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const std::size_t before = takenOver.size();
        tapElement(c.id);
        ASSERT_EQ(takenOver.size(), before + 1);
        const std::string& url = takenOver.back();
        ASSERT_EQ(url.rfind(c.scheme, 0), 0u) << url;
        const std::string json = percentUnescape(url.substr(std::string(c.scheme).size()));
        if (c.json)
            EXPECT_EQ(json, c.json);
        else
            EXPECT_EQ(platform::parseJson(json).value().value("h5", ""), page("/h5/share.html"));
        EXPECT_EQ(d.events.back(), "ask " + url);
    }
    EXPECT_EQ(d.finished, 1);
    EXPECT_EQ(d.failed, 0);
    EXPECT_EQ(web->currentURL(), page("/h5/links.html"));

    // One the delegate lets through is loaded as an address, which fails; the page stays.
    d.allow = nullptr;
    tapElement("app-native");
    ASSERT_TRUE(waitUntil([&] { return d.ended() == 2; }, "the bridge link's load to end"));
    EXPECT_EQ(d.failed, 1);
    EXPECT_EQ(web->currentURL(), page("/h5/links.html"));
    EXPECT_EQ(run("document.title"), "链接页");
}

// While a screen slides in, what the pages are asked waits for the slide's end (the engine's work
// would make the display late with the slide's pictures): a warm page's script, which answers in
// milliseconds otherwise, and a new page's making and load. A page taken down before its slide
// ended goes with what it was asked: it is never made.
TEST_F(WebViewLinks, WhatPagesAreAskedWhileAScreenSlidesWaitsForTheSlidesEnd) {
    ASSERT_TRUE(load(page("/h5/share.html")));
    ASSERT_TRUE(settle());
    auto stack = NavigationController::create(ViewController::create());
    window->setRootViewController(stack);
    EXPECT_EQ(ViewController::slidesLeft(), 0);
    stack->pushViewController(ViewController::create(), false);
    EXPECT_EQ(ViewController::slidesLeft(), 0) << "a screen put in place without a slide holds nothing";

    stack->pushViewController(ViewController::create(), true);
    const double left = ViewController::slidesLeft();
    ASSERT_GT(left, 0);
    ASSERT_LE(left, ViewController::transitionDuration.count());
    const auto slideEnd = std::chrono::steady_clock::now() + std::chrono::duration<double>(left);

    std::optional<std::chrono::steady_clock::time_point> answered;
    std::string title;
    web->evaluateJavaScript("document.title",
                            [&](const std::optional<std::string>& result, const std::string&) {
                                answered = std::chrono::steady_clock::now();
                                title = result.value_or("");
                            });
    auto fresh = makeView(window->bounds());
    fresh->loadRequest(page("/h5/share.html"));
    auto gone = makeView(window->bounds());
    gone->loadRequest(page("/h5/share.html"));
    gone->removeFromSuperview();
    delegates.erase(gone.get());
    gone.reset();

    ASSERT_TRUE(waitUntil([&] { return answered.has_value(); }, "the script's answer"));
    EXPECT_GE(*answered, slideEnd) << "answered while the screen slid";
    EXPECT_EQ(title, "分享页");
    ASSERT_TRUE(waitUntil([&] { return delegateOf(fresh).ended() == 1; }, "the new page's load"));
    EXPECT_EQ(delegateOf(fresh).finished, 1);
    EXPECT_EQ(run("document.title", fresh), "分享页");
    ASSERT_TRUE(settle());
    std::atomic<std::size_t> pages{0};
    std::atomic<bool> counted{false};
    WebEngine::shared().perform([&] {
        pages = WebEngine::shared().pageCount();
        counted = true;
    });
    ASSERT_TRUE(waitUntil([&] { return counted.load(); }, "the engine's count of its pages"));
    EXPECT_EQ(pages, 2u) << "the page taken down during the slide was made after it";
}

} // namespace
} // namespace webtest
