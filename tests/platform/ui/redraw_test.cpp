// What the window host draws again, counted a display frame at a time on the manual clock: nothing
// while the window stands still; the whole window after tasks ran; only where a visible view moves
// while it moves (until it rests), a busy picture at its own rate and the status bar's clock once a
// minute; nothing for what moves where nobody sees it. The renderer draws such a part alone. The
// host that sleeps until the scheduler's next look wakes once a minute for a still window's clock,
// and looks at the display's frames while something moves.
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RedrawScheduler.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Window.h"
#include "tests/support/Frames.h"
#include "tests/support/WindowTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace platform;

namespace {

class RedrawTest : public support::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        window->setBackgroundColor(Color::white());
        // Well away from a minute's turn, which redraws the status bar's clock.
        const double wall = clock->now();
        clock->shiftWall(std::ceil(wall / 60) * 60 + 1 - wall);
    }

    std::shared_ptr<View> box(const Rect& frame, const std::shared_ptr<View>& in) {
        auto view = View::create(frame);
        view->setBackgroundColor(Color::fromRGB255(200, 40, 40));
        in->addSubview(view);
        return view;
    }
    static Rect screen() { return Screen::main().bounds(); }
};

TEST_F(RedrawTest, AStillWindowIsDrawnOnceAndThenNotAgain) {
    box({20, 100, 50, 50}, window);
    RedrawScheduler redraw;
    auto first = redraw.takeArea(*window);
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, screen());
    support::FrameCounter frames(*window, *clock);
    EXPECT_TRUE(frames.run(10).empty());
}

TEST_F(RedrawTest, TasksThatRanDrawTheWholeWindowOnce) {
    support::FrameCounter frames(*window, *clock);
    auto label = Label::create(Rect{20, 300, 200, 30});
    window->addSubview(label);
    RunLoop::main().postAfterDetached(Duration(1), [label] { label->setText("有新消息"); });
    const auto areas = frames.run(3);
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0], screen());
}

TEST_F(RedrawTest, AMovingViewIsDrawnWhereItWasAndWhereItIsUntilItRests) {
    auto holder = View::create({0, 100, 375, 200});
    window->addSubview(holder);
    auto moving = box({10, 20, 40, 40}, holder);
    box({200, 400, 50, 50}, window); // stands still
    support::FrameCounter frames(*window, *clock);
    View::animateWithDuration(Duration(0.3), [&] { moving->setFrame({110, 60, 40, 40}); });
    const auto areas = frames.run(2);
    // About one picture a display frame while it moves, and the one where it rests.
    EXPECT_GE(areas.size(), 17u);
    EXPECT_LE(areas.size(), 20u);
    const Rect sweep = Rect{10, 120, 40, 40}.unionWith({110, 160, 40, 40});
    for (const auto& area : areas)
        EXPECT_TRUE(sweep.contains(area))
            << area.x << "," << area.y << " " << area.width << "x" << area.height;
    EXPECT_TRUE(areas.back().contains(Rect{110, 160, 40, 40}));
    EXPECT_FALSE(frames.scheduler().isMoving());
}

TEST_F(RedrawTest, WhatMovesWhereNobodySeesItDrawsNothing) {
    struct Case {
        const char* where;
        std::function<std::shared_ptr<View>(Window&)> holder;
    };
    const std::vector<Case> cases = {
        {"outside any window",
         [](Window&) {
             return View::create({0, 0, 375, 200});
         }},
        {"under a hidden view",
         [](Window& w) {
             auto holder = View::create({0, 0, 375, 200});
             holder->setHidden(true);
             w.addSubview(holder);
             return holder;
         }},
        {"under a transparent view",
         [](Window& w) {
             auto holder = View::create({0, 0, 375, 200});
             holder->setAlpha(0);
             w.addSubview(holder);
             return holder;
         }},
        {"outside what its superview clips",
         [](Window& w) {
             auto clip = View::create({0, 100, 375, 100});
             clip->setClipsToBounds(true);
             w.addSubview(clip);
             auto holder = View::create({0, 300, 375, 200});
             clip->addSubview(holder);
             return holder;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        auto holder = c.holder(*window);
        auto moving = box({10, 20, 40, 40}, holder);
        support::FrameCounter frames(*window, *clock);
        View::animateWithDuration(Duration(0.3), [&] { moving->setFrame({110, 60, 40, 40}); });
        EXPECT_TRUE(frames.run(1).empty());
        holder->removeFromSuperview();
    }
}

TEST_F(RedrawTest, ABusyPictureTurnsThirtyTimesASecondInItsOwnPlace) {
    auto busy = ImageView::create({150, 300, 40, 40});
    busy->setAnimationImages(
        {Image::withColor(Color::black(), {40, 40}), Image::withColor(Color::white(), {40, 40})});
    busy->setAnimationDuration(Duration(0.5));
    window->addSubview(busy);
    busy->startAnimating();
    support::FrameCounter frames(*window, *clock);
    const auto areas = frames.run(2);
    EXPECT_GE(areas.size(), 58u);
    EXPECT_LE(areas.size(), 62u);
    for (const auto& area : areas)
        EXPECT_EQ(area, (Rect{150, 300, 40, 40}));
    busy->stopAnimating();
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(frames.run(2).empty());
}

TEST_F(RedrawTest, TheStatusBarsClockIsDrawnAgainWhenItShowsTheNextMinute) {
    support::FrameCounter frames(*window, *clock);
    EXPECT_TRUE(frames.run(58).empty());
    const auto areas = frames.run(2);
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0], (Rect{0, 0, screen().width, StatusBar::kHeight}));
    Screen::main().setStatusBarHidden(true);
    EXPECT_TRUE(frames.run(60).empty());
}

// The host as it sleeps while no input comes: until the scheduler's next look or a task falls due,
// whichever is first. Each look draws what the scheduler names onto `shown`, the display.
struct SleepingHost {
    Window& window;
    ManualClock& clock;
    RedrawScheduler redraw;
    std::shared_ptr<Image> shown;
    int wakes = 0;

    SleepingHost(Window& w, ManualClock& c) : window(w), clock(c) {
        shown = Renderer::render(window);
        (void)redraw.takeArea(window);
    }
    // Sleeps from wake to wake until `seconds` have passed.
    void sleep(double seconds) {
        const double end = clock.uptime() + seconds;
        for (int i = 0; i < 1000; ++i) {
            const auto look = redraw.nextLook(window);
            if (!look || *look > end) break;
            ASSERT_EQ(RunLoop::main().pendingDelayed(), 0u) << "a task would wake it too";
            ++wakes;
            clock.setUptime(std::max(*look, clock.uptime()));
            if (RunLoop::main().runUntilIdle() > 0) redraw.setNeedsDisplay();
            if (!redraw.isFrameDue()) continue;
            if (auto area = redraw.takeArea(window)) {
                RenderOptions options;
                options.area = area;
                Renderer::renderInto(window, shown, options);
            }
        }
        clock.setUptime(end);
    }
};

TEST_F(RedrawTest, AStillWindowWakesOnlyForTheStatusBarsNextMinuteAndThenShowsIt) {
    box({20, 100, 50, 50}, window);
    struct Case {
        const char* what;
        bool statusBarHidden;
        int wakes; // in the two minutes
    };
    const std::vector<Case> cases = {
        {"with the status bar", false, 2},
        {"with the status bar hidden", true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Screen::main().setStatusBarHidden(c.statusBarHidden);
        SleepingHost host(*window, *clock);
        const std::string before = StatusBar::timeText(clock->now());
        host.sleep(120);
        EXPECT_EQ(host.wakes, c.wakes);
        ASSERT_NE(StatusBar::timeText(clock->now()), before);
        // What the display shows is what a picture of the window shows now, the clock included.
        const auto now = Renderer::render(*window);
        ASSERT_EQ(now->pixelHeight(), host.shown->pixelHeight());
        EXPECT_EQ(
            std::memcmp(now->data(), host.shown->data(), std::size_t(now->stride()) * now->pixelHeight()), 0);
    }
    Screen::main().setStatusBarHidden(false);
}

TEST_F(RedrawTest, WhileAViewMovesTheHostLooksAtTheDisplaysFramesHoweverLateItCame) {
    constexpr double kFrame = 1.0 / 60;
    auto moving = box({10, 100, 40, 40}, window);
    RedrawScheduler redraw;
    View::animateWithDuration(Duration(2), [&] { moving->setFrame({300, 500, 40, 40}); });
    clock->setUptime(clock->uptime() + 0.0031); // between two frames
    double lookedAt = clock->uptime();
    ASSERT_TRUE(redraw.takeArea(*window));
    // How late the host comes round for each look: the next look is the display's next frame all
    // the same, and one it came too late for is left out.
    for (double late : {0.0, 0.0004, 0.003, 0.012, 0.016, 0.021, 0.0, 0.002}) {
        SCOPED_TRACE(late);
        const auto look = redraw.nextLook(*window);
        ASSERT_TRUE(look);
        EXPECT_NEAR(*look / kFrame, std::round(*look / kFrame), 1e-6) << "between two frames";
        EXPECT_GT(*look, lookedAt);
        EXPECT_LE(*look, lookedAt + kFrame + 1e-9);
        clock->setUptime(*look - 0.0002);
        EXPECT_FALSE(redraw.isFrameDue()) << "due before its frame";
        clock->setUptime(*look + late);
        ASSERT_TRUE(redraw.isFrameDue());
        lookedAt = clock->uptime();
        EXPECT_TRUE(redraw.takeArea(*window));
        EXPECT_FALSE(redraw.isFrameDue());
    }
}

TEST_F(RedrawTest, APartDrawnAloneMatchesTheWholePictureThereAndLeavesTheRestAlone) {
    box({20, 100, 50, 50}, window);
    auto label = Label::create(Rect{20, 200, 300, 30});
    label->setText("首页 管家 查询 我的");
    window->addSubview(label);
    auto whole = Renderer::render(*window);
    // An old picture everywhere, then the part over it.
    auto part = Image::create(whole->pixelWidth(), whole->pixelHeight(), whole->scale());
    std::memset(part->mutableData(), 0x5a, std::size_t(part->stride()) * part->pixelHeight());
    RenderOptions options;
    options.area = Rect{10.25, 90.75, 200, 130};
    Renderer::renderInto(*window, part, options);
    // Widened to whole pixels: x from 20 to 421, y from 181 to 442.
    for (int y = 0; y < whole->pixelHeight(); ++y) {
        const bool rowIn = y >= 181 && y < 442;
        for (int x = 0; x < whole->pixelWidth(); ++x) {
            const bool in = rowIn && x >= 20 && x < 421;
            const auto* a = whole->data() + std::size_t(y) * whole->stride() + x * 4;
            const auto* b = part->data() + std::size_t(y) * part->stride() + x * 4;
            if (in)
                ASSERT_EQ(std::memcmp(a, b, 4), 0) << "inside at " << x << "," << y;
            else
                ASSERT_EQ(b[0], 0x5a) << "outside at " << x << "," << y;
        }
    }
}

} // namespace
