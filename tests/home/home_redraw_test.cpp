// The signed-in home page at rest, drawn as the window host draws it on the manual clock: the
// advert carousel flips (and only its slide is drawn again) while the page is on screen, and
// holds while the page is covered by a pushed screen, behind another tab or in the background,
// when the window draws nothing at all; back on screen it goes on from the picture it showed.
#include "HomeFixture.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/RedrawScheduler.h"
#include "tests/support/Frames.h"
#include "tests/support/Motion.h"
#include "uikit/CycleScrollView.h"

#include <functional>

using namespace vuvar;
using namespace vuvar::test;

namespace {

class HomeAtRest : public SignedInTabsTest {
  protected:
    void SetUp() override {
        SignedInTabsTest::SetUp();
        ASSERT_GE(carousel()->totalPageCount(), 2) << "the fixture's community needs adverts that flip";
        // Past the one-off work after the page loaded (the push tags' refresh).
        platform::RunLoop::main().advance(platform::Duration(3.5));
        quiet();
    }

    const std::shared_ptr<CycleScrollView>& carousel() const { return page->adCell()->imageScrollView(); }
    // Every reply and picture in, nothing moving.
    void quiet() {
        ASSERT_TRUE(support::waitUntil(
            [] {
                return platform::HttpClient::shared().inFlight() == 0 &&
                       platform::DispatchQueue::waitForBackgroundWork(platform::Duration(0));
            },
            "the replies and pictures of the home page"));
        ASSERT_TRUE(support::letMotionFinish());
    }

    // Ways off screen for the home page, and back.
    struct Away {
        const char* how;
        std::function<void(HomeAtRest&)> leave;
        std::function<void(HomeAtRest&)> comeBack;
    };
    static std::vector<Away> aways() {
        return {
            {"covered by a pushed screen",
             [](HomeAtRest& t) {
                 t.stack(0)->pushViewController(standIn("消息"), true);
                 t.settle();
             },
             [](HomeAtRest& t) {
                 t.stack(0)->popViewControllerAnimated(true);
                 t.settle();
             }},
            {"behind another tab", [](HomeAtRest& t) { t.tabs->setSelectedIndex(1); },
             [](HomeAtRest& t) { t.tabs->setSelectedIndex(0); }},
            {"in the background",
             [](HomeAtRest&) {
                 platform::Application::shared().setApplicationState(platform::ApplicationState::background);
             },
             [](HomeAtRest&) {
                 platform::Application::shared().setApplicationState(platform::ApplicationState::active);
             }},
        };
    }
};

TEST_F(HomeAtRest, OnScreenOnlyTheCarouselsSlideIsDrawnBetweenItsFlips) {
    support::FrameCounter frames(*window, *clock);
    const auto areas = frames.runIgnoringTheClock(9.5);
    const platform::Rect cell = platform::RedrawScheduler::drawnArea(*carousel());
    int whole = 0;
    for (const auto& area : areas) {
        if (area == platform::Screen::main().bounds())
            ++whole; // the flip itself, and the end of its slide
        else
            EXPECT_TRUE(cell.contains(area))
                << area.x << "," << area.y << " " << area.width << "x" << area.height;
    }
    // Three or four flips in the time: each draws whole when it comes and when its slide ends.
    EXPECT_GE(whole, 5);
    EXPECT_LE(whole, 8);
    EXPECT_GT(areas.size(), std::size_t(whole) * 5); // the slides, drawn in part
}

TEST_F(HomeAtRest, OffScreenNothingIsDrawnAndTheCarouselGoesOnFromWhereItWas) {
    for (const auto& away : aways()) {
        SCOPED_TRACE(away.how);
        support::FrameCounter frames(*window, *clock);
        away.leave(*this);
        quiet();
        (void)frames.run(0.5); // what leaving drew
        // The screen now shown asks for its pictures as it is first drawn: what they draw when they
        // come is not the home page's.
        quiet();
        (void)frames.run(0.5);
        const auto shown = carousel()->currentPageIndex();
        EXPECT_TRUE(frames.runIgnoringTheClock(20).empty());
        EXPECT_EQ(carousel()->currentPageIndex(), shown);

        away.comeBack(*this);
        quiet();
        (void)frames.run(2.5);
        EXPECT_EQ(carousel()->currentPageIndex(), shown);
        (void)frames.run(1);
        EXPECT_EQ(carousel()->currentPageIndex(), (shown + 1) % carousel()->totalPageCount());
    }
}

} // namespace
