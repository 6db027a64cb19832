// What the engine draws is what the window shows, at the screen's scale; the page follows the
// view's size; a view that goes away takes its page's process with it.
#include "tests/platform/web/WebFixture.h"

#include "platform/web/WebViewTestApi.h"

#include <string>
#include <tuple>

namespace webtest {
namespace {

// A suite of its own: the engine starts once for it.
using WebViewPictures = WebViewTest;

const Color kHeaderBlue = Color::fromHex(0x35abe8); // the share page's header
const Color kEdgeRed = Color::fromHex(0xe84d35);    // the wide page's right edge

// Said after a script that changes the page: `window.drawn` turns true once the page has drawn the
// change. The page sends what it draws before a timer it starts at its next frame runs, and so
// before it answers a script after that timer.
constexpr const char* kThenDrawn =
    "; window.drawn = false; requestAnimationFrame(() => setTimeout(() => { window.drawn = true; }))";
// Changes the colour of a small square in the page's bottom left corner, out of the way.
constexpr const char* kTick = R"JS(
(() => {
  let tick = document.getElementById('tick');
  if (!tick) {
    tick = document.createElement('div');
    tick.id = 'tick';
    tick.style.cssText = 'position: fixed; left: 0; bottom: 0; width: 4px; height: 4px';
    document.body.appendChild(tick);
  }
  tick.style.background = tick.style.background === 'red' ? 'blue' : 'red';
})()
)JS";

TEST_F(WebViewPictures, TheWindowShowsThePagesPixels) {
    // Once the page has drawn what `change` (a script) makes of it, the picture of its next change
    // shows `colour` at the height y (in points).
    auto nextPictureShows = [&](const std::string& change, int y, Color colour) {
        run(change + kThenDrawn);
        if (!waitUntil([&] { return run("window.drawn") == "true"; }, "the page to draw")) return false;
        const auto before = web->snapshot();
        run(kTick);
        return waitUntil([&] { return web->snapshot() != before; }, "the next picture") &&
               web->snapshot()->pixel(2 * 187, 2 * y) == colour;
    };
    web->setBackgroundColor(Color::fromRGB255(247, 247, 247));
    web->setFrame({0, 64, 375, 603});
    EXPECT_FALSE(web->snapshot());
    auto before = Renderer::render(*window);
    EXPECT_EQ(before->pixel(2 * 187, 2 * 100), Color::fromRGB255(247, 247, 247));

    ASSERT_TRUE(load(page("/h5/share.html")));
    ASSERT_TRUE(nextPictureShows("void 0", 40, kHeaderBlue)) << "a picture of the page as it was before";
    ASSERT_TRUE(waitUntil(
        [&] {
            auto picture = web->snapshot();
            return picture && picture->pixel(2 * 187, 2 * 40) == kHeaderBlue;
        },
        "the page's header to be drawn"));
    auto picture = web->snapshot();
    EXPECT_EQ(picture->scale(), 2);
    EXPECT_EQ(picture->pixelWidth(), 750);
    EXPECT_EQ(picture->pixelHeight(), 1206);

    auto shown = Renderer::render(*window);
    // The header is 80 points high, under the view's top at 64.
    EXPECT_EQ(shown->pixel(2 * 187, 2 * (64 + 40)), kHeaderBlue);
    EXPECT_EQ(shown->pixel(2 * 187, 2 * (64 + 79)), kHeaderBlue);
    EXPECT_NE(shown->pixel(2 * 187, 2 * (64 + 81)), kHeaderBlue);
    // The header's text is drawn in white over the blue.
    bool white = false;
    for (int x = 2 * 120; x < 2 * 255 && !white; ++x)
        white = shown->pixel(x, 2 * (64 + 40)) == Color::white();
    EXPECT_TRUE(white);

    // What the page draws is in the view's next picture, never in a later one only: a colour, a
    // scroll (the header's bottom goes from 80 up to 40, over the page's white) and back.
    const Color purple = Color::fromHex(0x6a1b9a);
    for (const auto& [change, y, colour] :
         {std::tuple{"document.querySelector('header').style.background = '#6a1b9a'", 50, purple},
          std::tuple{"document.body.style.height = '3000px'; window.scrollTo(0, 40)", 50, Color::white()},
          std::tuple{"window.scrollTo(0, 0)", 50, purple}}) {
        SCOPED_TRACE(change);
        ASSERT_TRUE(nextPictureShows(change, y, colour)) << "a picture of the page as it was before";
    }

    // A picture once handed out stays as it was while the page draws again and again.
    for (const char* colour : {"#2e7d32", "#000000"}) {
        run(std::string("document.querySelector('header').style.background = '") + colour + "'");
        const Color now = Color::fromHex(std::stoul(colour + 1, nullptr, 16));
        ASSERT_TRUE(waitUntil(
            [&] {
                auto latest = web->snapshot();
                return latest && latest->pixel(2 * 187, 2 * 40) == now;
            },
            std::string("the header drawn in ") + colour));
    }
    EXPECT_EQ(picture->pixel(2 * 187, 2 * 40), kHeaderBlue);
}

// A picture the page made before a change it drew while that picture was on its way is followed by
// one that shows the change: the view never keeps a picture of the page as it was before.
TEST_F(WebViewPictures, AChangeDrawnWhileAPictureIsOnItsWayIsInTheOneAfterIt) {
    ASSERT_TRUE(load(page("/h5/share.html")));
    ASSERT_TRUE(settle());
    // The pictures held are let go of however the test ends.
    struct Holding {
        Holding() { WebViewTestApi::holdPictures(); }
        ~Holding() { WebViewTestApi::releasePictures(); }
    } holding;
    // At its new size the page is asked for a picture.
    web->setFrame({0, 0, 375, 500});
    ASSERT_TRUE(waitUntil([] { return WebViewTestApi::picturesHeld() == 1; }, "a picture on its way"));
    const Color purple = Color::fromHex(0x6a1b9a);
    run(std::string("document.querySelector('header').style.background = '#6a1b9a'") + kThenDrawn);
    ASSERT_TRUE(waitUntil([&] { return run("window.drawn") == "true"; }, "the page to draw the change"));
    // The view hears of the change before the picture comes.
    WebViewTestApi::releasePictures();
    ASSERT_TRUE(waitUntil([] { return WebViewTestApi::picturesHeld() == 0; }, "the picture to come"));
    ASSERT_TRUE(settle());
    const auto shown = web->snapshot();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pixelHeight(), 2 * 500);
    EXPECT_EQ(shown->pixel(2 * 187, 2 * 40), purple) << "a picture of the page as it was before the change";
}

TEST_F(WebViewPictures, ThePageFollowsTheViewsSize) {
    ASSERT_TRUE(load(page("/h5/share.html")));
    web->setFrame({0, 0, 300, 400});
    EXPECT_TRUE(waitUntil([&] { return run("window.innerWidth + 'x' + window.innerHeight") == "300x400"; },
                          "the page to take the view's size"));
    EXPECT_TRUE(waitUntil(
        [&] {
            auto picture = web->snapshot();
            return picture && picture->pixelWidth() == 600 && picture->pixelHeight() == 800;
        },
        "a picture of the new size"));
}

// A page made for a desktop (980 pixels wide, no viewport) is zoomed out to the view's width by a
// view that scales pages to fit: its right edge shows inside the view and a tap there reaches it.
TEST_F(WebViewPictures, AWidePageIsZoomedOutToTheViewsWidth) {
    web->setScalesPageToFit(true);
    ASSERT_TRUE(load(page("/h5/wide.html")));
    const double scale = 375.0 / 980;
    // A point of the page, in the window's pixels (the screen's scale is 2).
    auto at = [&](double x, double y) { return std::pair{int(2 * scale * x), int(2 * scale * y)}; };
    auto shows = [&](const std::shared_ptr<Image>& shown, std::pair<int, int> p, Color color) {
        return shown->pixel(p.first, p.second) == color;
    };
    support::web::WindowShowingPage shownPage(*window, *web);
    ASSERT_TRUE(
        waitUntil([&] { return shownPage.now().pixel(at(960, 200).first, at(960, 200).second) == kEdgeRed; },
                  "the page's right edge to show in the view"));
    EXPECT_DOUBLE_EQ(web->pageScale(), scale);
    EXPECT_EQ(run("window.innerWidth"), "980");
    auto shown = Renderer::render(*window);
    EXPECT_TRUE(shows(shown, at(945, 390), kEdgeRed));
    EXPECT_TRUE(shows(shown, at(10, 60), kHeaderBlue));
    EXPECT_TRUE(shows(shown, at(930, 60), kHeaderBlue));
    EXPECT_FALSE(shows(shown, at(960, 420), kEdgeRed)); // the edge is 400 pixels high
    // The picture covers the view's whole height.
    EXPECT_NEAR(web->snapshot()->size().height * scale, window->bounds().height, 1);

    // The link near the right edge, at page pixels 780 to 920.
    const Rect link = elementRect("notices");
    EXPECT_NEAR(link.x, 780 * scale, 0.5);
    EXPECT_GT(link.x + link.width, 345);
    ASSERT_TRUE(window->tap({link.x + link.width / 2, link.y + link.height / 2}));
    ASSERT_TRUE(waitUntil([&] { return delegate().finished == 2; }, "the link's page to load"));
    EXPECT_EQ(delegate().asked.back().request.URL, page("/h5/share.html"));
    ASSERT_TRUE(settle());
    // That page lays itself out for the device: it is shown as it is.
    EXPECT_EQ(web->pageScale(), 1);
    EXPECT_EQ(run("window.innerWidth"), "375");
}

// Only a view that scales pages to fit zooms them out, and only pages that do not lay themselves
// out for the device: the others are laid out at the view's width and scroll sideways.
TEST_F(WebViewPictures, APageIsShownAsItIsUnlessItIsWideAndTheViewScalesPages) {
    struct Case {
        bool scales;
        const char* path;
        const char* contentWidth;
    };
    for (const Case& c : {Case{false, "/h5/wide.html", "980"}, Case{true, "/h5/share.html", "375"}}) {
        SCOPED_TRACE(c.path);
        web->setScalesPageToFit(c.scales);
        ASSERT_TRUE(load(page(c.path)));
        ASSERT_TRUE(settle());
        EXPECT_EQ(web->pageScale(), 1);
        EXPECT_EQ(run("window.innerWidth"), "375");
        ASSERT_TRUE(web->snapshot());
        EXPECT_EQ(web->snapshot()->pixelWidth(), 750);
        EXPECT_EQ(run("document.documentElement.scrollWidth"), c.contentWidth);
    }
}

TEST_F(WebViewPictures, AViewThatGoesAwayEndsItsPagesProcess) {
    ASSERT_TRUE(load(page("/h5/share.html")));
    auto second = makeView({0, 0, 375, 300});
    ASSERT_TRUE(load(page("/h5/share.html"), second));
    const auto running = WebEngine::shared().helperProcesses().size();
    EXPECT_GE(running, 3u); // two pages and the network

    second->removeFromSuperview();
    second.reset();
    EXPECT_TRUE(waitUntil([&] { return WebEngine::shared().helperProcesses().size() == running - 1; },
                          "the second page's process to end"));
    // The first page goes on.
    EXPECT_EQ(run("document.title"), "分享页");
}

// Between tests the engine ends every page and forgets what the pages kept, and runs on with its
// network process: the next page starts as on a fresh engine.
TEST_F(WebViewPictures, EndingThePagesForgetsWhatTheyKept) {
    ASSERT_TRUE(load(page("/h5/share.html")));
    ASSERT_EQ(run("localStorage.setItem('kept', '1'); document.cookie = 'kept=1'; "
                  "localStorage.getItem('kept') + '|' + document.cookie"),
              "1|kept=1");

    ASSERT_TRUE(WebEngine::shared().endPagesAndForget(support::kWaitLimit));
    EXPECT_TRUE(WebEngine::shared().isRunning());
    EXPECT_EQ(WebEngine::shared().helperProcesses().size(), 1u) << "the network process alone";

    auto next = makeView(window->bounds());
    extra.push_back(next);
    ASSERT_TRUE(load(page("/h5/share.html"), next));
    EXPECT_EQ(run("String(localStorage.getItem('kept')) + '|' + document.cookie", next), "null|");
}

// The engine never answers what was asked of a page whose process is still starting once that
// page is ended; such a page, left to wait for its answers, would keep the engine up for the rest
// of the run. A view that goes away that early ends everything it started all the same.
TEST_F(WebViewPictures, AViewThatGoesAwayWhileItsPageStartsLeavesNothingBehind) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        auto early = makeView({0, 0, 375, 300});
        early->loadRequest(page("/h5/share.html"));
        early->evaluateJavaScript("document.title", nullptr);
        early->removeFromSuperview();
        delegates.erase(early.get());
        early.reset();
    }
    web->removeFromSuperview();
    web.reset();
    EXPECT_TRUE(WebEngine::shared().shutdown(support::kWaitLimit)) << "engine processes left behind";
}

} // namespace
} // namespace webtest
