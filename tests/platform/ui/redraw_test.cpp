// What the window host draws again, counted a display frame at a time on the manual clock: nothing
// while the window stands still; the whole window after tasks ran; only where a visible view moves
// while it moves (until it rests), a busy picture at its own rate and the status bar's clock once a
// minute; nothing for what moves where nobody sees it. The renderer draws such a part alone.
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
