// Zooming scroll views (scale limits, zoom to a rectangle, pinch, the delegate's calls) and tap
// recognisers that wait for a double tap to fail.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "tests/support/WindowTest.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

using ZoomGestureTest = support::WindowTest;

struct Zoomer : ScrollViewDelegate {
    std::shared_ptr<View> content;
    std::vector<std::string> calls;
    std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) override { return content; }
    void scrollViewWillBeginZooming(ScrollView&, View*) override { calls.push_back("willBegin"); }
    void scrollViewDidZoom(ScrollView& s) override {
        calls.push_back("didZoom " + std::to_string(s.zoomScale()));
    }
    void scrollViewDidEndZooming(ScrollView&, View* view, double scale) override {
        calls.push_back(std::string("didEnd ") + std::to_string(scale) +
                        (view == content.get() ? " content" : ""));
    }
};

// A page with a picture on it, in the parent: a single tap on the page that waits for the
// double tap on the picture to fail, each counting what it recognised.
struct PictureTaps {
    std::shared_ptr<TapGestureRecognizer> single;
    int singles = 0;
    int doubles = 0;

    explicit PictureTaps(View& parent) {
        auto page = View::create({0, 0, 375, 667});
        auto picture = ImageView::create({0, 200, 375, 200});
        picture->setUserInteractionEnabled(true);
        page->addSubview(picture);
        parent.addSubview(page);
        single = TapGestureRecognizer::create([this](GestureRecognizer& g) {
            EXPECT_EQ(g.state(), GestureRecognizer::State::ended);
            ++singles;
        });
        auto twice = TapGestureRecognizer::create([this](GestureRecognizer&) { ++doubles; });
        twice->setNumberOfTapsRequired(2);
        single->requireGestureRecognizerToFail(twice);
        page->addGestureRecognizer(single);
        picture->addGestureRecognizer(twice);
    }
};

} // namespace

TEST_F(ZoomGestureTest, ZoomingScalesTheContentViewWithinTheLimitsAndTellsTheDelegate) {
    auto scroll = ScrollView::create({0, 0, 375, 667});
    scroll->setMinimumZoomScale(1);
    scroll->setMaximumZoomScale(3);
    auto zoomer = std::make_shared<Zoomer>();
    zoomer->content = View::create({0, 0, 375, 187.5});
    scroll->addSubview(zoomer->content);
    scroll->setDelegate(zoomer);
    window->addSubview(scroll);

    // To a rectangle of half the view's size: scale 2, the rectangle's middle in the middle.
    scroll->zoomToRect({100, 0, 187.5, 333.5}, true);
    EXPECT_EQ(scroll->zoomScale(), 2);
    EXPECT_EQ(zoomer->content->frame(), (Rect{0, 0, 750, 375}));
    EXPECT_EQ(scroll->contentSize(), (Size{750, 375}));
    EXPECT_EQ(scroll->contentOffset(), (Point{200, 0})) << "as far as the content allows";
    EXPECT_EQ(zoomer->calls, (std::vector<std::string>{"willBegin", "didZoom 2.000000"}));
    RunLoop::main().advance(Duration(0.3));
    EXPECT_EQ(zoomer->calls.back(), "didEnd 2.000000 content");

    // Beyond the limits the scale stops at them; the same scale again changes nothing.
    zoomer->calls.clear();
    scroll->setZoomScale(5);
    EXPECT_EQ(scroll->zoomScale(), 3);
    scroll->setZoomScale(3);
    scroll->setZoomScale(0.2);
    EXPECT_EQ(scroll->zoomScale(), 1);
    EXPECT_EQ(zoomer->calls, (std::vector<std::string>{"didZoom 3.000000", "didZoom 1.000000"}));
    EXPECT_EQ(zoomer->content->frame(), (Rect{0, 0, 375, 187.5}));

    // A pinch doubles the zoom around the fingers and ends as they lift.
    zoomer->calls.clear();
    scroll->pinch(2, {187.5, 93.75});
    EXPECT_EQ(scroll->zoomScale(), 2);
    EXPECT_EQ(zoomer->calls,
              (std::vector<std::string>{"willBegin", "didZoom 2.000000", "didEnd 2.000000 content"}));
    scroll->pinch(10, {0, 0});
    EXPECT_EQ(scroll->zoomScale(), 3);

    // Without a view to zoom nothing zooms.
    zoomer->content = nullptr;
    scroll->setZoomScale(1);
    EXPECT_EQ(scroll->zoomScale(), 3);
}

TEST_F(ZoomGestureTest, ASingleTapWaitsForTheDoubleTapToFail) {
    PictureTaps taps(*window);
    int& singles = taps.singles;
    int& doubles = taps.doubles;

    struct Case {
        const char* what;
        std::vector<Point> taps; // 0.1 s apart
        int singles, doubles;
    };
    const Case cases[] = {
        {"one tap on the picture fires the single tap once the double-tap time is over", {{100, 300}}, 1, 0},
        {"two quick taps on the picture are a double tap only", {{100, 300}, {102, 301}}, 0, 1},
        {"a tap outside the picture is a single tap too", {{100, 600}}, 1, 0},
        {"two taps far apart are two single taps", {{100, 300}, {300, 600}}, 2, 0},
    };
    window->tap({100, 300});
    RunLoop::main().advance(TapGestureRecognizer::kDoubleTapInterval - Duration(0.01));
    EXPECT_EQ(singles, 0) << "nothing fires before the double-tap time is over";
    RunLoop::main().advance(Duration(1));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        singles = doubles = 0;
        for (const auto& p : c.taps) {
            window->tap(p);
            RunLoop::main().advance(Duration(0.1));
        }
        RunLoop::main().advance(TapGestureRecognizer::kDoubleTapInterval);
        EXPECT_EQ(singles, c.singles);
        EXPECT_EQ(doubles, c.doubles);
        RunLoop::main().advance(Duration(1));
    }
}

TEST_F(ZoomGestureTest, TheSecondTapDecidesWhenItIsOverHoweverLongItIsHeld) {
    // A picture on a page inside a paging row of pages, as the image browser has it.
    auto pages = ScrollView::create({0, 0, 375, 667});
    pages->setPagingEnabled(true);
    pages->setContentSize({750, 667});
    window->addSubview(pages);
    PictureTaps taps(*pages);
    int& singles = taps.singles;
    int& doubles = taps.doubles;
    auto& single = taps.single;

    struct Case {
        const char* what;
        Duration held; // the second finger stays down this long
        Point moveTo;  // and moves there before it lifts
        int singles, doubles;
        double pagedTo; // where the pages are afterwards
    };
    const Point at{100, 300};
    const Case cases[] = {
        {"a second tap held past the double-tap time is still a double tap", Duration(0.6), at, 0, 1, 0},
        {"a second touch that moves is no tap: the first tap counts once it is over",
         Duration(0.6),
         {100, 340},
         1,
         0,
         0},
        {"a second touch that pages the pages: the first tap counts too",
         Duration(0.2),
         {-100, 300},
         1,
         0,
         375},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        singles = doubles = 0;
        pages->setContentOffset({0, 0});
        window->tap(at);
        RunLoop::main().advance(Duration(0.2));
        ASSERT_TRUE(window->touchDown(at));
        EXPECT_TRUE(single->isWaitingForFailure());
        RunLoop::main().advance(c.held);
        EXPECT_EQ(singles, 0) << "nothing is decided while the finger is down";
        for (int step = 1; step <= 5; ++step)
            window->touchMove({at.x + (c.moveTo.x - at.x) * step / 5, at.y + (c.moveTo.y - at.y) * step / 5});
        window->touchUp(c.moveTo);
        RunLoop::main().advance(TapGestureRecognizer::kDoubleTapInterval);
        EXPECT_EQ(singles, c.singles);
        EXPECT_EQ(doubles, c.doubles);
        EXPECT_EQ(pages->contentOffset().x, c.pagedTo);
        EXPECT_FALSE(single->isWaitingForFailure());
        RunLoop::main().advance(Duration(1));
    }
}
