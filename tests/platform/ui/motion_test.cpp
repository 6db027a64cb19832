// Motion on the manual clock: block animations draw their views on the way (the curves, the
// spring, a change that starts from where the view stands), a released scroll view flings with
// the finger's speed, bounces at the edges and turns pages, a finger stops moving content, and a
// pushed screen slides in over the one below, and a photo browser zooms out of its thumbnail.
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/Image.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/Motion.h"
#include "tests/support/WindowTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

class MotionTest : public support::WindowTest {
  protected:
    void advance(double seconds) { RunLoop::main().advance(Duration(seconds)); }
    // A list of a thousand rows filling the window, with its delegate.
    std::pair<std::shared_ptr<TableView>, std::shared_ptr<struct Watcher>> list();
};

// A finger dragging `distance` points up (negative: down) from `from` in moves 10 ms apart, at
// `speed` points per second, then lifting.
void fling(Window& window, Point from, double distance, double speed) {
    const double step = speed * 0.01 * (distance < 0 ? -1 : 1);
    const int moves = int(std::abs(distance / step));
    window.touchDown(from);
    for (int i = 1; i <= moves; ++i) {
        RunLoop::main().advance(Duration(0.01));
        window.touchMove({from.x, from.y - step * i});
    }
    window.touchUp({from.x, from.y - step * moves});
}

struct Watcher : TableViewDelegate, TableViewDataSource {
    Point velocity{-1, -1};
    Point target;
    double lowest = 0;
    std::vector<int> selected;
    void scrollViewWillEndDragging(ScrollView&, Point v, Point* t) override {
        velocity = v;
        target = *t;
    }
    void scrollViewDidScroll(ScrollView& s) override { lowest = std::min(lowest, s.contentOffset().y); }
    int tableView_numberOfRowsInSection(TableView&, int) override { return 1000; }
    std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView& table,
                                                                   const IndexPath& ip) override {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) cell = TableViewCell::create(TableViewCellStyle::defaultStyle, "row");
        cell->textLabel()->setText("row " + std::to_string(ip.row));
        return cell;
    }
    void tableView_didSelectRowAtIndexPath(TableView&, const IndexPath& ip) override {
        selected.push_back(ip.row);
    }
};

std::pair<std::shared_ptr<TableView>, std::shared_ptr<Watcher>> MotionTest::list() {
    auto table = TableView::create({0, 0, 375, 667});
    auto watcher = std::make_shared<Watcher>();
    table->setDataSource(watcher);
    table->setDelegate(watcher);
    window->addSubview(table);
    return {table, watcher};
}

} // namespace

TEST_F(MotionTest, APropertyIsDrawnOnItsWayWhileItsEndStateAppliesAtOnce) {
    struct Case {
        unsigned options;
        double atQuarter; // where the view is drawn a quarter of the way through, of 200 points
    };
    for (const Case& c :
         {Case{AnimationOptionCurveLinear, 50}, Case{AnimationOptionCurveEaseIn, 18.7},
          Case{AnimationOptionCurveEaseOut, 75.6}, Case{AnimationOptionCurveEaseInOut, 25.7}}) {
        auto view = View::create({0, 0, 100, 100});
        window->addSubview(view);
        int completions = 0;
        bool finished = false;
        View::animateWithDuration(
            Duration(1), Duration(0), c.options,
            [&] {
                view->setFrame({200, 0, 100, 100});
            },
            [&](bool f) {
                ++completions;
                finished = f;
            });
        EXPECT_EQ(view->frame().x, 200) << "the end state applies at once";
        EXPECT_EQ(view->presentationFrame().x, 0);
        EXPECT_TRUE(View::animationsInFlight());
        advance(0.25);
        EXPECT_NEAR(view->presentationFrame().x, c.atQuarter, 0.5) << c.options;
        advance(0.25);
        if (c.options == AnimationOptionCurveLinear) {
            EXPECT_NEAR(view->presentationFrame().x, 100, 1e-9) << "half-way at half the duration";
        }
        EXPECT_EQ(completions, 0);
        advance(0.5);
        EXPECT_EQ(view->presentationFrame().x, 200);
        EXPECT_EQ(completions, 1);
        EXPECT_TRUE(finished);
        advance(1);
        EXPECT_EQ(completions, 1) << "the completion runs once";
        EXPECT_FALSE(View::animationsInFlight());
        view->removeFromSuperview();
    }
}

TEST_F(MotionTest, AChangeDuringAnAnimationStartsFromWhereTheViewStands) {
    auto view = View::create({0, 0, 100, 100});
    window->addSubview(view);
    View::animateWithDuration(Duration(1), Duration(0), AnimationOptionCurveLinear,
                              [&] { view->setAlpha(0); });
    advance(0.5);
    EXPECT_NEAR(view->presentationAlpha(), 0.5, 1e-9);
    View::animateWithDuration(Duration(1), Duration(0), AnimationOptionCurveLinear,
                              [&] { view->setAlpha(1); });
    EXPECT_NEAR(view->presentationAlpha(), 0.5, 1e-9);
    advance(0.5);
    EXPECT_NEAR(view->presentationAlpha(), 0.75, 1e-9);
    // A change outside an animation ends it there.
    view->setAlpha(0.2);
    EXPECT_EQ(view->presentationAlpha(), 0.2);
    EXPECT_FALSE(view->isAnimating());
}

TEST_F(MotionTest, ASpringOvershootsUnlessCriticallyDampedAndEndsInPlace) {
    for (double damping : {0.3, 1.0}) {
        auto view = View::create({0, 0, 100, 100});
        window->addSubview(view);
        View::animateWithDuration(Duration(1), Duration(0), damping, 0, 0, [&] {
            view->setCenter({150, 50});
        });
        double furthest = 0;
        for (int i = 0; i < 100; ++i) {
            advance(0.01);
            furthest = std::max(furthest, view->presentationCenter().x);
        }
        if (damping < 1)
            EXPECT_GT(furthest, 160);
        else
            EXPECT_LE(furthest, 150);
        EXPECT_EQ(view->presentationCenter().x, 150);
        view->removeFromSuperview();
    }
}

TEST_F(MotionTest, AFlingCarriesTheContentOnWithTheFingersMeasuredSpeed) {
    // The phone's normal rate: the content goes on for about half a second's worth of the speed.
    EXPECT_NEAR(ScrollView::decelerationDistance(1000), 499.5, 0.1);

    auto [table, watcher] = list();
    window->layoutIfNeeded();

    fling(*window, {100, 500}, 200, 2000);
    const double released = table->contentOffset().y;
    EXPECT_EQ(released, 200);
    EXPECT_NEAR(watcher->velocity.y, 2.0, 1e-6) << "points per millisecond";
    EXPECT_NEAR(watcher->target.y, 200 + ScrollView::decelerationDistance(2000), 0.01);
    EXPECT_TRUE(table->isDecelerating());
    advance(0.25);
    EXPECT_GT(table->contentOffset().y, 500) << "it goes on moving after the finger lifted";
    ASSERT_TRUE(support::letMotionFinish());
    EXPECT_FALSE(table->isDecelerating());
    EXPECT_NEAR(table->contentOffset().y, 200 + ScrollView::decelerationDistance(2000), 0.5);

    // A finger that stops before it lifts has no speed left.
    table->setContentOffset({0, 0});
    window->touchDown({100, 500});
    advance(0.01);
    window->touchMove({100, 300});
    advance(0.5);
    window->touchUp({100, 300});
    EXPECT_EQ(watcher->velocity, (Point{0, 0}));
    EXPECT_FALSE(table->isDecelerating());
}

TEST_F(MotionTest, AFlingPastTheTopRunsOverTheEdgeAndSpringsBack) {
    auto [table, watcher] = list();
    table->setContentOffset({0, 300});
    window->layoutIfNeeded();

    fling(*window, {100, 200}, -100, 3000);
    EXPECT_EQ(watcher->target.y, 0) << "it comes to rest at the top";
    ASSERT_TRUE(support::letMotionFinish());
    EXPECT_LT(watcher->lowest, -20) << "it ran past the top on its way";
    EXPECT_EQ(table->contentOffset().y, 0);
}

TEST_F(MotionTest, ATapOnADeceleratingListStopsItWithoutSelectingARow) {
    auto [table, watcher] = list();
    window->layoutIfNeeded();

    fling(*window, {100, 500}, 200, 3000);
    advance(0.2);
    ASSERT_TRUE(table->isDecelerating());
    window->tap({100, 300});
    const double stopped = table->contentOffset().y;
    EXPECT_FALSE(table->isDecelerating());
    advance(1);
    EXPECT_EQ(table->contentOffset().y, stopped);
    EXPECT_TRUE(watcher->selected.empty());
    // Still, a tap selects the row once the list stands.
    window->tap({100, 300});
    EXPECT_EQ(watcher->selected.size(), 1u);
}

TEST_F(MotionTest, APagingViewTurnsThePageOnAFlickAndOtherwiseSnapsToTheNearest) {
    struct Case {
        double distance; // how far the finger goes left
        double speed;    // points per second; 0: the finger rests before it lifts
        double page;     // where the content ends
    };
    for (const Case& c : {Case{60, 2000, 300}, Case{60, 0, 0}, Case{200, 0, 300}, Case{-60, 2000, 0}}) {
        auto scroll = ScrollView::create({0, 0, 300, 200});
        scroll->setContentSize({900, 200});
        scroll->setPagingEnabled(true);
        window->addSubview(scroll);
        if (c.distance < 0) scroll->setContentOffset({300, 0});
        Point start = scroll->contentOffset();
        window->touchDown({150, 100});
        if (c.speed > 0) {
            for (int i = 1; i <= 6; ++i) {
                advance(0.005);
                window->touchMove({150 - c.distance * i / 6, 100});
            }
        } else {
            advance(0.05);
            window->touchMove({150 - c.distance, 100});
            advance(0.5);
        }
        window->touchUp({150 - c.distance, 100});
        ASSERT_TRUE(support::letMotionFinish());
        EXPECT_EQ(scroll->contentOffset().x, c.page) << c.distance << " at " << c.speed;
        EXPECT_EQ(scroll->contentOffset().y, start.y);
        scroll->removeFromSuperview();
    }
}

TEST_F(MotionTest, APushedScreenSlidesInOverTheOneBelow) {
    auto below = ViewController::create();
    below->view()->setBackgroundColor(Color::fromRGB255(0, 0, 255));
    auto nav = NavigationController::create(below);
    window->setRootViewController(nav);
    window->layoutIfNeeded();
    auto pushed = ViewController::create();
    pushed->view()->setBackgroundColor(Color::fromRGB255(255, 0, 0));
    nav->pushViewController(pushed, true);
    EXPECT_EQ(nav->topViewController(), pushed);
    EXPECT_EQ(pushed->view()->frame().x, 0) << "the end state applies at once";

    advance(ViewController::transitionDuration.count() / 2);
    // A layout pass on the way leaves both screens where they are going.
    nav->view()->setNeedsLayout();
    window->layoutIfNeeded();
    const double width = window->bounds().width;
    const double x = pushed->view()->presentationFrame().x;
    EXPECT_GT(x, 0);
    EXPECT_LT(x, width);
    const double under = below->view()->presentationFrame().x;
    EXPECT_LT(under, 0);
    EXPECT_GT(under, -width * 0.3);
    // Drawn: the screen below on the left, the pushed one coming in on the right.
    auto image = Renderer::render(*window);
    const double scale = image->scale();
    auto pixel = [&](double px, double py) { return image->pixel(int(px * scale), int(py * scale)); };
    EXPECT_GT(pixel(2, 400).b, 0.9);
    EXPECT_GT(pixel(width - 2, 400).r, 0.9);

    ASSERT_TRUE(support::letMotionFinish());
    EXPECT_EQ(pushed->view()->presentationFrame().x, 0);
    EXPECT_GT(Renderer::render(*window)->pixel(4, 800).r, 0.9);
    // Back: it slides out to the right and the screen below returns to its place.
    nav->popViewControllerAnimated(true);
    advance(ViewController::transitionDuration.count() / 2);
    EXPECT_GT(pushed->view()->presentationFrame().x, 0);
    ASSERT_TRUE(support::letMotionFinish());
    EXPECT_EQ(below->view()->presentationFrame().x, 0);
    EXPECT_EQ(below->view()->transform(), AffineTransform::identity());
    EXPECT_EQ(below->view()->frame().x, 0);
}

// A screen whose layout takes time on the clock, as making and measuring many rows does.
class SlowLayoutView : public View {
  public:
    SlowLayoutView(CreateKey key, ManualClock& clock) : View(key), m_clock(clock) {}
    void layoutSubviews() override {
        ++layouts;
        m_clock.setUptime(m_clock.uptime() + kLayoutTime);
    }
    static constexpr double kLayoutTime = 0.1;
    int layouts = 0;

  private:
    ManualClock& m_clock;
};

TEST_F(MotionTest, APushedScreenIsLaidOutBeforeItsSlideStartsAndTheSlideShowsItsFirstStep) {
    auto below = ViewController::create();
    auto nav = NavigationController::create(below);
    window->setRootViewController(nav);
    window->layoutIfNeeded();
    auto pushed = ViewController::create();
    auto slow = platform::make<SlowLayoutView>(*clock);
    pushed->setView(slow);
    const double started = clock->uptime();
    nav->pushViewController(pushed, true);
    EXPECT_EQ(slow->layouts, 1) << "laid out by the push itself";
    EXPECT_GT(clock->uptime(), started) << "the layout took its time";
    // The first picture, drawn now: its layout finds nothing left to do, and it shows the slide
    // where it starts (the pushed screen just beyond the right edge, the one below in its place)
    // rather than a step the layout's time made it skip.
    window->layoutIfNeeded();
    EXPECT_EQ(slow->layouts, 1);
    const double width = window->bounds().width;
    EXPECT_DOUBLE_EQ(slow->presentationFrame().x, width);
    EXPECT_DOUBLE_EQ(below->view()->presentationFrame().x, 0);
    // A frame later it has come in by a frame's step.
    advance(1.0 / 60);
    const double x = slow->presentationFrame().x;
    EXPECT_LT(x, width);
    EXPECT_GT(x, width * 0.8);
    ASSERT_TRUE(support::letMotionFinish());
    EXPECT_EQ(slow->presentationFrame().x, 0);
}

TEST_F(MotionTest, AZoomingPhotoBrowserGrowsOutOfItsThumbnailAndShrinksBackIntoIt) {
    auto owner = ViewController::create();
    window->setRootViewController(owner);
    auto thumbnail = View::create({40, 300, 60, 60});
    owner->view()->addSubview(thumbnail);
    auto browser = PhotoBrowser::create({{1, "http://x/1.jpg"}, {2, "http://x/2.jpg"}}, 0);
    browser->setStyle(PhotoBrowserStyle::zoom);
    browser->setSourceView(thumbnail);
    ASSERT_TRUE(browser->showOver(*owner));
    std::shared_ptr<View> picture;
    ASSERT_EQ(browser->pages().size(), 2u);
    for (auto& sub : browser->pages().front()->subviews())
        if (!picture && std::dynamic_pointer_cast<ImageView>(sub)) picture = sub;
    ASSERT_TRUE(picture);
    const Rect full = picture->frame(); // where it ends, at once

    EXPECT_EQ(picture->presentationFrame(), thumbnail->frame()) << "it starts on its thumbnail";
    EXPECT_EQ(browser->view()->presentationTransform(), AffineTransform::identity()) << "no slide from below";
    advance(ViewController::transitionDuration.count() / 2);
    Rect between = picture->presentationFrame();
    EXPECT_GT(between.width, 60);
    EXPECT_LT(between.width, full.width);
    ASSERT_TRUE(support::letMotionFinish());
    EXPECT_EQ(picture->presentationFrame(), full);

    browser->dismissViewControllerAnimated(true);
    advance(ViewController::transitionDuration.count() / 2);
    between = picture->presentationFrame();
    EXPECT_GT(between.width, 60);
    EXPECT_LT(between.width, full.width);
    ASSERT_TRUE(support::letMotionFinish());
    EXPECT_EQ(picture->presentationFrame(), thumbnail->frame()) << "it ends on its thumbnail";
    EXPECT_EQ(owner->presentedViewController(), nullptr);
}

// Each picture names its own thumbnail: paged on from the first, the browser closes into the
// thumbnail of the picture it shows, not into the one it was opened from.
TEST_F(MotionTest, AZoomingPhotoBrowserClosesIntoTheShownPicturesOwnThumbnail) {
    auto owner = ViewController::create();
    window->setRootViewController(owner);
    std::vector<std::shared_ptr<View>> thumbnails;
    std::vector<BrowserPhoto> photos;
    for (int i = 0; i < 3; ++i) {
        thumbnails.push_back(View::create({20 + 80.0 * i, 300, 60, 60}));
        owner->view()->addSubview(thumbnails.back());
        photos.push_back({i + 1, "http://x/" + std::to_string(i + 1) + ".jpg", thumbnails.back()});
    }
    auto browser = PhotoBrowser::create(std::move(photos), 0);
    browser->setStyle(PhotoBrowserStyle::zoom);
    ASSERT_TRUE(browser->showOver(*owner));
    ASSERT_TRUE(support::letMotionFinish());
    for (int page = 1; page <= 2; ++page) {
        window->drag({300, 400}, {40, 400});
        ASSERT_TRUE(support::letMotionFinish());
        ASSERT_EQ(browser->currentIndex(), page);
    }
    EXPECT_EQ(browser->sourceView(), thumbnails[2]);
    std::shared_ptr<View> picture;
    for (auto& sub : browser->pages()[2]->subviews())
        if (!picture && std::dynamic_pointer_cast<ImageView>(sub)) picture = sub;
    ASSERT_TRUE(picture);

    browser->dismissViewControllerAnimated(true);
    advance(ViewController::transitionDuration.count() / 2);
    EXPECT_LT(picture->presentationFrame().width, window->bounds().width) << "it shrinks";
    ASSERT_TRUE(support::letMotionFinish());
    EXPECT_EQ(picture->presentationFrame(), thumbnails[2]->frame()) << "it ends on its own thumbnail";
    EXPECT_EQ(owner->presentedViewController(), nullptr);
}

TEST_F(MotionTest, APhotoBrowserZoomsOnADoubleTapAndOffersToSaveOnALongPress) {
    auto owner = ViewController::create();
    window->setRootViewController(owner);
    auto browser = PhotoBrowser::create({{1, "http://x/1.jpg"}, {2, "http://x/2.jpg"}}, 0);
    std::vector<std::shared_ptr<Image>> saved;
    browser->setLoader([](ImageView& view, const std::string&) {
        view.setImage(Image::withColor(Color::white(), {300, 200}));
    });
    browser->setSaver([&saved](std::shared_ptr<Image> picture) { saved.push_back(std::move(picture)); });
    ASSERT_TRUE(browser->showOver(*owner));
    ASSERT_TRUE(support::letMotionFinish());
    auto& page = *browser->pages().front();
    const Point middle = window->bounds().center();

    for (double scale : {2.0, 1.0}) {
        SCOPED_TRACE(scale);
        advance(1); // a new pair of taps, not the third of the last
        window->tap(middle);
        advance(0.1);
        window->tap(middle);
        ASSERT_TRUE(support::letMotionFinish());
        RunLoop::main().runUntilIdle();
        EXPECT_DOUBLE_EQ(page.zoomScale(), scale);
        EXPECT_EQ(owner->presentedViewController(), browser) << "a double tap does not close it";
    }

    window->longPress(middle, Duration(1));
    ASSERT_TRUE(window->tapViewWithText(PhotoBrowser::kSaveTitle));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(saved.front());

    // A single tap closes it once no second tap has come, zoomed in or not.
    ASSERT_TRUE(support::letMotionFinish());
    const Point nearTheEdge{100, 270};
    advance(1);
    window->tap(nearTheEdge);
    advance(0.1);
    window->tap(nearTheEdge);
    ASSERT_TRUE(support::letMotionFinish());
    ASSERT_DOUBLE_EQ(page.zoomScale(), 2);
    advance(1);
    window->tap(middle);
    advance(TapGestureRecognizer::kDoubleTapInterval.count() + 0.05);
    ASSERT_TRUE(support::letMotionFinish());
    EXPECT_EQ(owner->presentedViewController(), nullptr);
}

TEST_F(MotionTest, APushedPhotoBrowserLeavesItsStackOnASingleTap) {
    auto nav = NavigationController::create(ViewController::create());
    window->setRootViewController(nav);
    auto browser = PhotoBrowser::create({{1, "http://x/1.jpg"}}, 0);
    nav->pushViewController(browser, true);
    ASSERT_TRUE(support::letMotionFinish());
    RunLoop::main().runUntilIdle();
    ASSERT_EQ(nav->topViewController(), browser);
    window->tap(window->bounds().center());
    advance(TapGestureRecognizer::kDoubleTapInterval.count() + 0.05);
    ASSERT_TRUE(support::letMotionFinish());
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}
