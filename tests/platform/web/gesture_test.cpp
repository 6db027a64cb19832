// Which document took the user's input: the engine does not say whether a navigation is the main
// frame's or a frame's, so the view tells from the input that carries the navigation's gesture.
// Taps on the main page, into frames of this host and of another, and navigations without a tap.
#include "tests/platform/web/WebFixture.h"

namespace webtest {
namespace {

bool isBridgeLink(const URLRequest& r) {
    return r.URL.rfind("app://", 0) == 0;
}

class GestureTest : public WebViewTest {
  protected:
    void SetUp() override {
        WebViewTest::SetUp();
        // Bridge links are asked about and never loaded; everything else loads.
        delegate().allow = [](const URLRequest& r) { return !isBridgeLink(r); };
        ASSERT_TRUE(load(page("/h5/bridge.html")));
        ASSERT_TRUE(settle());
    }
    // The bridge navigation asked about since `before` questions (waiting for it).
    const URLRequest* bridgeAskedAfter(std::size_t before) {
        auto& d = delegate();
        auto found = [&]() -> const URLRequest* {
            for (std::size_t i = before; i < d.asked.size(); ++i)
                if (isBridgeLink(d.asked[i].request)) return &d.asked[i].request;
            return nullptr;
        };
        waitUntil([&] { return found() != nullptr; }, "a bridge navigation");
        return found();
    }
    // A row (33 points high) of a frame holding bridge-frame.html.
    Point frameRow(const std::string& frame, int row) {
        Rect r = elementRect(frame);
        return {r.x + 100, r.y + 33 * row + 16};
    }
};

TEST_F(GestureTest, ATapOnTheMainPageGivesItsNavigationsTheMainFramesGesture) {
    const std::string document = page("/h5/bridge.html");
    for (const char* id : {"app-native", "script-app"}) { // a link; a script run by the tap
        SCOPED_TRACE(id);
        const std::size_t before = delegate().asked.size();
        tapElement(id);
        const URLRequest* asked = bridgeAskedAfter(before);
        ASSERT_TRUE(asked);
        EXPECT_TRUE(asked->isUserGesture);
        EXPECT_TRUE(asked->isMainFrameGesture);
        EXPECT_EQ(asked->gestureDocumentURL, document);
        EXPECT_FALSE(asked->isRedirect);
    }
    EXPECT_EQ(web->documentURL(), document);
}

// The engine lends a tap's gesture on to the timers its handler starts: only the first navigation
// that carries it is the tap's own.
TEST_F(GestureTest, ATapMakesOneNavigationItsOwnHoweverManyTimersItsHandlerStarts) {
    // Each timer clicks the page's own bridge link, which starts its navigation at once.
    run("window.fired = 0; document.getElementById('script-app').onclick = () => {"
        "  for (let i = 0; i < 10000; ++i) setTimeout(() => {"
        "    document.getElementById('app-native').click();"
        "    if (++window.fired === 10000) document.title = 'fired';"
        "  });"
        "}; ''");
    const std::size_t before = delegate().asked.size();
    tapElement("script-app");
    ASSERT_TRUE(titleBecomes("fired"));
    ASSERT_TRUE(settle());
    int gestures = 0, own = 0;
    for (std::size_t i = before; i < delegate().asked.size(); ++i) {
        const URLRequest& asked = delegate().asked[i].request;
        ASSERT_TRUE(isBridgeLink(asked)) << asked.URL;
        gestures += asked.isUserGesture;
        own += asked.isMainFrameGesture;
    }
    EXPECT_GT(gestures, 1) << "the engine lent the tap's gesture to more than one timer";
    EXPECT_EQ(own, 1);
    EXPECT_TRUE(delegate().asked.at(before).request.isMainFrameGesture) << "the first";
}

TEST_F(GestureTest, ATapIntoAFrameGivesNoNavigationTheMainFramesGesture) {
    struct Case {
        const char* frame;
        int row;
        const char* what;
    };
    const Case cases[] = {
        {"other-frame", 0, "a link in a frame of another host"},
        {"other-frame", 1, "a link of that frame aimed at the whole page"},
        {"same-frame", 0, "a link in a frame of the page's own host"},
        {"same-frame", 1, "a link of that frame aimed at the whole page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = delegate().asked.size();
        ASSERT_TRUE(window->tap(frameRow(c.frame, c.row)));
        const URLRequest* asked = bridgeAskedAfter(before);
        ASSERT_TRUE(asked);
        EXPECT_TRUE(asked->isUserGesture) << "the engine gives the frame the tap's gesture";
        EXPECT_FALSE(asked->isMainFrameGesture);
        EXPECT_EQ(asked->gestureDocumentURL, "");
    }
}

// A frame's script may navigate a while after the tap, with its gesture: a tap on the main page
// meanwhile does not make that navigation the main frame's.
TEST_F(GestureTest, AFramesLateNavigationAfterATapOnTheMainPageIsStillNotTheMainFrames) {
    const std::size_t before = delegate().asked.size();
    ASSERT_TRUE(window->tap(frameRow("other-frame", 2))); // navigates 0.3 s later
    ASSERT_TRUE(window->tap({300, 30}));                  // the page's header
    const URLRequest* asked = bridgeAskedAfter(before);
    ASSERT_TRUE(asked);
    EXPECT_TRUE(asked->isUserGesture);
    EXPECT_FALSE(asked->isMainFrameGesture);

    // The main page's own tap long after the frame's would count; this one is too soon.
    const std::size_t next = delegate().asked.size();
    tapElement("app-native");
    asked = bridgeAskedAfter(next);
    ASSERT_TRUE(asked);
    EXPECT_FALSE(asked->isMainFrameGesture)
        << "within " << WebView::kGestureLifetime.count() << " s of a tap into a frame";
}

TEST_F(GestureTest, ANavigationWithoutATapOrByRedirectIsMarkedSo) {
    // A page's script that navigates by itself (the app's own scripts would lend it a gesture).
    std::size_t before = delegate().asked.size();
    web->loadRequest(page("/h5/bridge.html?auto=1"));
    const URLRequest* asked = bridgeAskedAfter(before);
    ASSERT_TRUE(asked);
    EXPECT_FALSE(asked->isUserGesture);
    EXPECT_FALSE(asked->isMainFrameGesture);

    // A tapped link whose server redirects to a bridge link: the hop says it is a redirect.
    before = delegate().asked.size();
    tapElement("redirect-app");
    asked = bridgeAskedAfter(before);
    ASSERT_TRUE(asked);
    EXPECT_TRUE(asked->isRedirect);
    EXPECT_EQ(delegate().asked.at(before).request.URL, page("/h5/redirect-app"));
    EXPECT_FALSE(delegate().asked.at(before).request.isRedirect);
}

} // namespace
} // namespace webtest
