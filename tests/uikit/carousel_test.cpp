// The picture carousel: the three slots and wrap-around with one, two and more pictures, the
// flip timer (its first fire, its period, the pause while a finger is down, its stop), the page
// dots, taps reporting the index shown, the loading picture for an empty list, and whose
// pictures are loaded when.
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/Image.h"
#include "platform/services/PictureCache.h"
#include "platform/ui/Device.h"
#include "platform/ui/Window.h"
#include "tests/support/Motion.h"
#include "tests/support/Wait.h"
#include "tests/support/app/AppWindowTest.h"
#include "uikit/CycleScrollView.h"
#include "uikit/NSTimerAddition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using namespace vuvar;

namespace {

// Carousel width; page offsets and slot positions are multiples of it.
constexpr double kWidth = 375;
// Carousel height; vertical offsets use it, and touches at 100 + kHeight / 2 hit the carousel's
// middle.
constexpr double kHeight = 150;

// Each test gets a fresh carousel at y 100 in the window; TearDown drops it before the base
// fixture tears the window down.
class CarouselTest : public support::AppWindowTest {
  protected:
    void SetUp() override {
        AppWindowTest::SetUp();
        carousel = CycleScrollView::create({0, 100, kWidth, kHeight}, 0);
        window->addSubview(carousel);
    }
    void TearDown() override {
        carousel.reset();
        AppWindowTest::TearDown();
    }

    // The addresses only serve as keys; tests that need real pictures first write them into the
    // disk cache under these keys.
    static std::vector<std::string> urls(int n) {
        std::vector<std::string> list;
        for (int i = 0; i < n; ++i)
            list.push_back("http://127.0.0.1:1/advert-" + std::to_string(i) + ".png");
        return list;
    }
    // The prepared view of a page (more than two pictures).
    std::shared_ptr<View> pageView(std::int64_t index) { return carousel->fetchContentViewAtIndex()(index); }
    // With three slots the middle one is in view when the horizontal offset equals kWidth.
    double offset() const { return carousel->scrollView()->contentOffset().x; }
    void advance(double seconds) { RunLoop::main().advance(Duration(seconds)); }

    std::shared_ptr<CycleScrollView> carousel;
};

// Before any addresses, and again after an empty list, the carousel holds a single image view with
// the picture named "abc".
TEST_F(CarouselTest, ShowsTheLoadingPictureUntilThePicturesComeAndAgainForAnEmptyList) {
    auto loadingPicture = [&] {
        ASSERT_EQ(carousel->subviews().size(), 1u);
        auto picture = std::dynamic_pointer_cast<ImageView>(carousel->subviews()[0]);
        ASSERT_TRUE(picture);
        ASSERT_TRUE(picture->image());
        EXPECT_EQ(picture->image(), Image::named("abc"));
    };
    loadingPicture();
    carousel->setUrlStrs(urls(3));
    // Three addresses replace the loading picture with two subviews, the scroll area and the dots.
    EXPECT_EQ(carousel->subviews().size(), 2u); // scroll area and dots
    carousel->setUrlStrs({});
    loadingPicture();
}

TEST_F(CarouselTest, FivePicturesWrapAroundBothWaysWithThreeSlots) {
    carousel->setUrlStrs(urls(5));
    ASSERT_EQ(carousel->totalPageCount(), 5);
    ASSERT_TRUE(carousel->pageControl());
    EXPECT_EQ(carousel->pageControl()->numberOfPages(), 5);
    EXPECT_TRUE(carousel->scrollView()->isScrollEnabled());
    // Only three page-wide slots exist whatever the page count; they are refilled as the page
    // changes.
    EXPECT_DOUBLE_EQ(carousel->scrollView()->contentSize().width, 3 * kWidth);

    // Checks the slots hold the previous, current and next page views at x 0, 375 and 750, with
    // the middle one in view.
    auto expectSlots = [&](std::int64_t previous, std::int64_t current, std::int64_t next) {
        SCOPED_TRACE("current page " + std::to_string(current));
        EXPECT_EQ(carousel->currentPageIndex(), current);
        EXPECT_EQ(carousel->pageControl()->currentPage(), current);
        ASSERT_EQ(carousel->contentViews().size(), 3u);
        EXPECT_EQ(carousel->contentViews()[0], pageView(previous));
        EXPECT_EQ(carousel->contentViews()[1], pageView(current));
        EXPECT_EQ(carousel->contentViews()[2], pageView(next));
        EXPECT_EQ(carousel->scrollView()->subviews().size(), 3u);
        for (int k = 0; k < 3; ++k)
            EXPECT_DOUBLE_EQ(carousel->contentViews()[k]->frame().x, k * kWidth);
        EXPECT_DOUBLE_EQ(offset(), kWidth);
    };
    expectSlots(4, 0, 1);

    carousel->startFlip();
    // Each 3-second flip moves one page on; the modulo makes page 4's next page 0.
    for (std::int64_t page = 1; page <= 4; ++page) {
        advance(3);
        expectSlots(page - 1, page, (page + 1) % 5);
    }
    // The fifth flip wraps from page 4 back to page 0.
    advance(3); // past the last picture comes the first
    expectSlots(4, 0, 1);

    // A drag backwards from the first picture shows the last.
    carousel->scrollView()->drag({100, 50}, {100 + kWidth, 50});
    ASSERT_TRUE(support::letMotionFinish());
    expectSlots(3, 4, 0);
    // A drag of less than half a page comes back to where it was.
    carousel->scrollView()->drag({200, 50}, {100, 50});
    ASSERT_TRUE(support::letMotionFinish());
    expectSlots(3, 4, 0);
    carousel->scrollView()->drag({300, 50}, {300 - kWidth, 50});
    ASSERT_TRUE(support::letMotionFinish());
    expectSlots(4, 0, 1);
}

// Three pictures and the default 3-second interval.
TEST_F(CarouselTest, FlipsOneIntervalAfterStartThenEveryIntervalAndWaitsWhileAFingerIsDown) {
    carousel->setUrlStrs(urls(3));
    // Setting the list creates the timer but flipping waits for startFlip, so 10 seconds change
    // nothing.
    advance(10); // paused after the pictures arrive
    EXPECT_EQ(carousel->currentPageIndex(), 0);
    ASSERT_TRUE(carousel->animationTimer());
    EXPECT_DOUBLE_EQ(carousel->changeDuration(), 3);

    carousel->startFlip();
    // The first flip comes exactly one interval after startFlip: none at 2.9 s, one at 3.0 s.
    advance(2.9);
    EXPECT_EQ(carousel->currentPageIndex(), 0);
    advance(0.1);
    EXPECT_EQ(carousel->currentPageIndex(), 1);
    advance(3);
    EXPECT_EQ(carousel->currentPageIndex(), 2);

    // A finger down and moving pauses the flipping however long it stays.
    const Point start{200, 100 + kHeight / 2};
    // Touching down in the carousel's middle and moving 30 points holds the flipping for as long
    // as the finger stays down.
    ASSERT_TRUE(window->touchDown(start));
    window->touchMove({start.x - 30, start.y});
    advance(10);
    EXPECT_EQ(carousel->currentPageIndex(), 2);
    window->touchUp({start.x - 30, start.y});
    EXPECT_EQ(carousel->currentPageIndex(), 2);
    // The page slides back under the lifted finger, well within the interval.
    advance(0.5);
    EXPECT_DOUBLE_EQ(offset(), kWidth);
    // The next flip comes one interval after the finger lifts.
    advance(2.4);
    EXPECT_EQ(carousel->currentPageIndex(), 2);
    advance(0.1);
    EXPECT_EQ(carousel->currentPageIndex(), 0);

    // After pauseFlip no flip occurs even after 30 seconds.
    carousel->pauseFlip();
    advance(30);
    EXPECT_EQ(carousel->currentPageIndex(), 0);
}

TEST_F(CarouselTest, ADiscardedCarouselStopsItsTimer) {
    carousel->setUrlStrs(urls(3));
    carousel->startFlip();
    // Weak pointers observe the timer and the carousel without keeping either alive.
    std::weak_ptr<Timer> timer = carousel->animationTimer();
    std::weak_ptr<CycleScrollView> weak = carousel;
    carousel->removeFromSuperview();
    carousel.reset();
    // Once removed from the window and released by the fixture, the carousel is gone at once, so
    // nothing else held on to it.
    EXPECT_TRUE(weak.expired());
    advance(10);
    auto t = timer.lock();
    // The timer may still exist afterwards, but if so it must be invalid.
    EXPECT_TRUE(!t || !t->isValid());
}

TEST_F(CarouselTest, TwoPicturesFillTheSlotsWithViewsOfTheirOwn) {
    // The pictures wait in the disk cache, so the slots show them without a network.
    auto list = urls(2);
    const Color colors[] = {Color{1, 0, 0, 1}, Color{0, 0, 1, 1}};
    for (int i = 0; i < 2; ++i) {
        auto path = PictureCache::shared().diskCachePath(list[i]);
        std::filesystem::create_directories(path.parent_path());
        // Writes a red and a blue 20x10 PNG under each address's disk cache path so the slots can
        // show them without a network.
        std::ofstream(path, std::ios::binary) << Image::withColor(colors[i], {20, 10})->pngData();
    }
    carousel->setUrlStrs(list);
    EXPECT_EQ(carousel->pageControl()->numberOfPages(), 2);
    auto shownPages = [&] {
        EXPECT_TRUE(support::waitUntil(
            [&] {
                for (auto& v : carousel->contentViews()) {
                    auto picture = std::dynamic_pointer_cast<ImageView>(v);
                    // A 20-pixel width identifies the written picture, so the wait ends only when
                    // every slot shows one.
                    if (!picture || !picture->image() || picture->image()->pixelWidth() != 20) return false;
                }
                return true;
            },
            "every slot showing its picture"));
        std::vector<int> pages;
        for (auto& v : carousel->contentViews()) {
            auto picture = std::dynamic_pointer_cast<ImageView>(v);
            auto px = picture && picture->image() ? picture->image()->pixel(1, 1) : Color{};
            // Maps each slot's colour to its page: 0 for red, 1 for blue, -1 for anything else.
            pages.push_back(px == colors[0] ? 0 : px == colors[1] ? 1 : -1);
        }
        return pages;
    };
    ASSERT_EQ(carousel->contentViews().size(), 3u);
    // With two pages the outer slots show the same page, but each needs its own view.
    EXPECT_NE(carousel->contentViews()[0], carousel->contentViews()[2]);
    // On page 0 both the previous and the next page are page 1.
    EXPECT_EQ(shownPages(), (std::vector<int>{1, 0, 1}));

    carousel->startFlip();
    advance(3);
    EXPECT_EQ(carousel->currentPageIndex(), 1);
    EXPECT_EQ(shownPages(), (std::vector<int>{0, 1, 0}));
    advance(3);
    EXPECT_EQ(carousel->currentPageIndex(), 0);
}

// Five green pictures are written to the disk cache; whether a page's picture is in memory shows
// whether it has been decoded.
TEST_F(CarouselTest, APageIsDecodedOnceItIsShownOrNextNotBefore) {
    // The pictures wait in the disk cache; a decoded one is kept in memory.
    auto list = urls(5);
    for (const auto& url : list) {
        auto path = PictureCache::shared().diskCachePath(url);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << Image::withColor(Color{0, 0.5, 0, 1}, {20, 10})->pngData();
    }
    auto& cache = PictureCache::shared();
    // Waits until the listed pages show their pictures and no loads are running, then requires
    // exactly those pages, and no others, in memory.
    auto expectDecoded = [&](const std::vector<int>& pages) {
        SCOPED_TRACE("current page " + std::to_string(carousel->currentPageIndex()));
        EXPECT_TRUE(support::waitUntil(
            [&] {
                for (int page : pages) {
                    auto picture = std::dynamic_pointer_cast<ImageView>(pageView(page));
                    if (!picture || !picture->image() || picture->image()->pixelWidth() != 20) return false;
                }
                return cache.loadsInFlight() == 0;
            },
            "the pages' pictures shown"));
        for (int page = 0; page < 5; ++page)
            EXPECT_EQ(cache.cachedImage(list[page]) != nullptr,
                      std::find(pages.begin(), pages.end(), page) != pages.end())
                << "page " << page;
    };
    carousel->setUrlStrs(list);
    // At first only the current page 0 and the next page 1 are decoded, not the previous page 4.
    expectDecoded({0, 1});

    // A finger dragging may bring the page before.
    const Point start{200, 100 + kHeight / 2};
    ASSERT_TRUE(window->touchDown(start));
    // A 30-point drag to the right starts to reveal the previous page, which gets page 4 decoded
    // even though the page snaps back to 0.
    window->touchMove({start.x + 30, start.y});
    window->touchUp({start.x + 30, start.y});
    ASSERT_TRUE(support::letMotionFinish());
    EXPECT_EQ(carousel->currentPageIndex(), 0);
    expectDecoded({0, 1, 4});

    // A flip brings the next page, and the one after it is decoded ahead of the next flip.
    carousel->startFlip();
    advance(3);
    ASSERT_EQ(carousel->currentPageIndex(), 1);
    // After the flip to page 1 its next page, 2, is decoded too, while page 3 stays undecoded.
    expectDecoded({0, 1, 2, 4});
}

TEST_F(CarouselTest, OnePictureStandsStillInTheLastSlotWithoutDots) {
    carousel->setUrlStrs(urls(1));
    // A single picture has no dots, no scrolling and no timer.
    EXPECT_EQ(carousel->pageControl()->numberOfPages(), 0);
    EXPECT_FALSE(carousel->scrollView()->isScrollEnabled());
    EXPECT_FALSE(carousel->animationTimer());
    EXPECT_DOUBLE_EQ(carousel->scrollView()->contentSize().width, kWidth);
    // Its content is one page wide, yet the offset is expected to stay at 2 * kWidth, and neither
    // startFlip nor a drag changes it.
    EXPECT_DOUBLE_EQ(offset(), 2 * kWidth);
    carousel->startFlip();
    advance(10);
    carousel->scrollView()->drag({300, 50}, {0, 50});
    EXPECT_EQ(carousel->currentPageIndex(), 0);
    EXPECT_DOUBLE_EQ(offset(), 2 * kWidth);
}

TEST_F(CarouselTest, HiddenDotsAndVerticalPaging) {
    carousel->setIsHiddenPage(true);
    carousel->setIsVerticalScroll(true);
    carousel->setUrlStrs(urls(4));
    // Hidden dots mean no page control is made at all.
    EXPECT_FALSE(carousel->pageControl());
    // Vertical paging stacks the three slots by height and keeps the middle one in view, also
    // after a flip.
    EXPECT_DOUBLE_EQ(carousel->scrollView()->contentSize().height, 3 * kHeight);
    EXPECT_DOUBLE_EQ(carousel->scrollView()->contentOffset().y, kHeight);
    EXPECT_DOUBLE_EQ(carousel->contentViews()[2]->frame().y, 2 * kHeight);
    carousel->startFlip();
    advance(3);
    EXPECT_EQ(carousel->currentPageIndex(), 1);
    EXPECT_DOUBLE_EQ(carousel->scrollView()->contentOffset().y, kHeight);
}

TEST_F(CarouselTest, ATapReportsThePageShown) {
    std::vector<std::int64_t> taps;
    carousel->setUrlStrs(urls(4));
    carousel->setTapActionBlock([&](std::int64_t index) { taps.push_back(index); });
    carousel->startFlip();
    // Two 3-second flips bring page 2, and a tap reports that index; one more flip and a tap
    // report 3.
    advance(6);
    ASSERT_EQ(carousel->currentPageIndex(), 2);
    EXPECT_TRUE(window->tap({100, 100 + kHeight / 2}));
    advance(3);
    EXPECT_TRUE(window->tap({100, 100 + kHeight / 2}));
    EXPECT_EQ(taps, (std::vector<std::int64_t>{2, 3}));
}

} // namespace
