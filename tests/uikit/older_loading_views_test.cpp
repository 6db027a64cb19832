// The older state view: what each state shows, where the parts sit, the busy cycle, the retry
// tap, and the loading view built on it that moves the one state view between parents.
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Window.h"
#include "uikit/KZQFloatLoaingView.h"
#include "uikit/KZQLoadingView.h"
#include "uikit/LoadingViewDelegate.h"

#include "tests/support/app/AppWindowTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace platform;
using namespace vuvar;

namespace {

// CountingDelegate counts retry taps; the tests hold it by shared_ptr so that one can drop it and
// tap again.
struct CountingDelegate : LoadingViewDelegate {
    int reloads = 0;
    void didTouchReloadNet() override { ++reloads; }
};

class OlderLoadingViewsTest : public support::AppWindowTest {
  protected:
    // shown makes a KZQLoadingView with the given frame and adds it to the window, so taps and
    // text searches can reach it.
    std::shared_ptr<KZQLoadingView> shown(const Rect& frame = {0, 0, 375, 603}) {
        auto view = KZQLoadingView::create(frame);
        window->addSubview(view);
        return view;
    }
};

TEST_F(OlderLoadingViewsTest, EachStateShowsItsPictureNoteAndRetryButton) {
    struct Case {
        int state;
        bool busy;
        const char* note;
        bool retry;
    };
    // State 0 is busy, 1 no data, 2 no network with retry and 3 the response error with the set
    // note; 7 and -1 are expected to behave like 3.
    const Case cases[] = {
        {0, true, "正在加载...", false},
        {1, false, "暂无数据", false},
        {2, false, "网络不给力，请检查网络", true},
        {3, false, "服务器忙", true},
        {7, false, "服务器忙", true},
        {-1, false, "服务器忙", true},
    };
    const auto noData = Image::named("loading_nodata.png");
    ASSERT_TRUE(noData);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        auto view = shown();
        // Set before the state change, since a note set later takes effect only at the next state
        // change (see the test at 473).
        view->setReponseErrorNote("服务器忙");
        view->setLoadingViewState(1); // come from another state, so every field is set anew
        view->setLoadingViewState(c.state);
        EXPECT_EQ(view->loadingViewState(), c.state);
        // The busy image view and the still picture swap visibility: exactly one of them is
        // visible in each case.
        EXPECT_EQ(view->loadingImageView()->isHidden(), !c.busy);
        EXPECT_EQ(view->imageView()->isHidden(), c.busy);
        if (!c.busy) {
            // Every non-busy state uses the same no-data picture.
            EXPECT_EQ(view->imageView()->image(), noData);
        }
        EXPECT_EQ(view->noteLabel()->text(), c.note);
        EXPECT_EQ(view->reloadBtn()->isHidden(), !c.retry);
        // The window must find the "重试" title exactly when the button is visible, not just when
        // its hidden flag is false.
        EXPECT_EQ(window->findViewWithText("重试") != nullptr, c.retry);
        // Removed so the next case's window holds one view and at most one "重试".
        view->removeFromSuperview();
    }
}

TEST_F(OlderLoadingViewsTest, ANewViewIsWhiteAndBusyAndTheErrorNoteMayBeEmpty) {
    auto view = shown();
    EXPECT_EQ(view->loadingViewState(), 0);
    EXPECT_EQ(view->backgroundColor(), Color::white());
    EXPECT_TRUE(view->loadingImageView()->isAnimating());
    // Before any run-loop advance the busy image shows its first frame.
    EXPECT_EQ(view->loadingImageView()->image(), Image::named("loading_1.png"));
    EXPECT_EQ(view->noteLabel()->font().size, 14);
    view->setLoadingViewState(3);
    // Without setReponseErrorNote the error state shows an empty note.
    EXPECT_EQ(view->noteLabel()->text(), "");
    EXPECT_EQ(view->reloadBtn()->titleForState(ControlStateNormal), "重试");
}

TEST_F(OlderLoadingViewsTest, SettingATextOrPictureWaitsForTheNextState) {
    auto view = shown();
    view->setLoadingViewState(1);
    // A note set while already in state 1 is not shown until setLoadingViewState is called again,
    // even with the same state.
    view->setNoDataNote("什么也没有");
    EXPECT_EQ(view->noteLabel()->text(), "暂无数据");
    view->setLoadingViewState(1);
    EXPECT_EQ(view->noteLabel()->text(), "什么也没有");
}

TEST_F(OlderLoadingViewsTest, PartsAreLaidOutByTheFrame) {
    struct Case {
        Rect frame;
        double pictureY;
    };
    // The three cases fit pictureY = (height − 228) / 5: 603 gives 75, 228 gives 0 and 128 gives
    // −20.
    const Case cases[] = {{{0, 0, 375, 603}, 75}, {{0, 0, 375, 228}, 0}, {{0, 0, 320, 128}, -20}};
    for (const auto& c : cases) {
        auto view = KZQLoadingView::create(c.frame);
        // The 165.5 by 163 picture is centred and then moved 11 left: for width 375 its x is (375
        // − 165.5) / 2 − 11 = 93.75.
        const Rect picture{(c.frame.width - 165.5) / 2 - 11, c.pictureY, 165.5, 163};
        EXPECT_EQ(view->loadingImageView()->frame(), picture);
        EXPECT_EQ(view->imageView()->frame(), picture);
        // The note sits 143 below the picture's top across the full width; the retry button sits
        // 184 below it, inset 20 on each side, so it is width − 40 wide.
        EXPECT_EQ(view->noteLabel()->frame(), (Rect{0, c.pictureY + 143, c.frame.width, 21}));
        EXPECT_EQ(view->reloadBtn()->frame(), (Rect{20, c.pictureY + 184, c.frame.width - 40, 40}));
    }
}

TEST_F(OlderLoadingViewsTest, SettingTheFrameAfterTheStateKeepsTheStateAndLaysOutAgain) {
    auto view = shown({0, 0, 375, 603});
    view->setLoadingViewState(2);
    // The new 320 by 228 frame gives pictureY 0, as in the layout cases, and a button 320 − 40 =
    // 280 wide.
    view->setFrame({0, 64, 320, 228});
    EXPECT_EQ(view->loadingViewState(), 2);
    EXPECT_FALSE(view->reloadBtn()->isHidden());
    EXPECT_EQ(view->imageView()->frame(), (Rect{(320 - 165.5) / 2 - 11, 0, 165.5, 163}));
    EXPECT_EQ(view->reloadBtn()->frame(), (Rect{20, 184, 280, 40}));
}

TEST_F(OlderLoadingViewsTest, TheBusyPictureCyclesFiveFramesInATenthOfASecond) {
    auto view = shown();
    const auto& busy = view->loadingImageView();
    ASSERT_EQ(busy->animationImages().size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(busy->animationImages()[i], Image::named("loading_" + std::to_string(i) + ".png")) << i;
    // The five frames share 0.1 s, and with repeat count 0 the test finds the animation still
    // running 10 s later.
    EXPECT_EQ(busy->animationDuration(), Duration(0.1));
    EXPECT_EQ(busy->animationRepeatCount(), 0);
    RunLoop::main().advance(0.05s);
    // 0.05 s into the 0.1 s cycle with 0.02 s per frame lands in frame 2.
    EXPECT_EQ(busy->currentImage(), busy->animationImages()[2]);
    // Leaving the busy state only hides it; stopAnimating stops it.
    view->setLoadingViewState(1);
    RunLoop::main().advance(10s);
    // Ten seconds after leaving the busy state the image view is still animating.
    EXPECT_TRUE(busy->isAnimating());
    view->stopAnimating();
    EXPECT_FALSE(busy->isAnimating());
    // Going back to state 0 starts the animation again after stopAnimating.
    view->setLoadingViewState(0);
    EXPECT_TRUE(busy->isAnimating());
}

TEST_F(OlderLoadingViewsTest, TheRetryButtonTellsALivingDelegate) {
    auto view = shown();
    auto delegate = std::make_shared<CountingDelegate>();
    view->setDelegate(delegate);
    view->setLoadingViewState(1);
    // In state 1 the retry button is hidden, so the window finds nothing to tap.
    EXPECT_FALSE(window->tapViewWithText("重试"));
    view->setLoadingViewState(2);
    EXPECT_TRUE(window->tapViewWithText("重试"));
    EXPECT_EQ(delegate->reloads, 1);
    EXPECT_EQ(view->loadingViewState(), 2); // the owner decides what to do
    // With the delegate released, the test expects the retry button to still take the tap.
    delegate.reset();
    EXPECT_TRUE(window->tapViewWithText("重试"));
}

TEST_F(OlderLoadingViewsTest, TheFloatingViewMovesTheOneStateViewBetweenParentsAndStates) {
    auto first = View::create(window->bounds());
    auto second = View::create(window->bounds());
    window->addSubview(first);
    window->addSubview(second);
    // The floating view makes a single KZQLoadingView and moves it between the parents given to
    // each show call.
    auto floating = KZQFloatLoaingView::create();
    int reloads = 0;
    floating->setDidTouchReload([&] { ++reloads; });

    // The first show makes the state view, in busy state 0, with exactly the given frame inside
    // first.
    floating->showBeginLoaingView(first, {0, 64, 375, 603});
    const auto view = floating->loadingView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->superview(), first);
    EXPECT_EQ(view->frame(), (Rect{0, 64, 375, 603}));
    EXPECT_EQ(view->loadingViewState(), 0);

    struct Step {
        std::function<void()> show;
        int state;
        const char* note;
    };
    const Step steps[] = {
        {[&] {
             floating->showEmptyDataView(second, {0, 0, 375, 400});
         },
         1, "暂无数据"},
        {[&] {
             floating->showNetErrorView(first, {0, 0, 375, 400});
         },
         2, "网络不给力，请检查网络"},
        {[&] {
             floating->showResponseErrorView(first, "出错了", {0, 0, 375, 400});
         },
         3, "出错了"},
        {[&] {
             // The caution flag still gives state 3 with the given message as the note.
             floating->showResponseErrorView(second, "又错了", {0, 0, 375, 400}, true);
         },
         3, "又错了"},
    };
    for (const auto& step : steps) {
        step.show();
        EXPECT_EQ(floating->loadingView(), view);
        EXPECT_EQ(view->loadingViewState(), step.state);
        EXPECT_EQ(view->noteLabel()->text(), step.note);
        // The one view is in exactly one of the two parents after each step, so it was moved
        // rather than copied.
        EXPECT_EQ(int(first->subviews().size() + second->subviews().size()), 1);
    }
    // The view is in the upper parent now, where the retry button can be reached.
    EXPECT_EQ(view->superview(), second);
    // The retry button runs the block set with setDidTouchReload once.
    EXPECT_TRUE(window->tapViewWithText("重试"));
    EXPECT_EQ(reloads, 1);

    // showSuccessView with a null parent still takes the view off second and stops its busy
    // animation.
    floating->showSuccessView(nullptr);
    EXPECT_EQ(view->superview(), nullptr);
    EXPECT_FALSE(view->loadingImageView()->isAnimating());
}

TEST_F(OlderLoadingViewsTest, TheFloatingViewsIndicatorBringsAndTakesItsBackdrop) {
    auto floating = KZQFloatLoaingView::create();
    // HUD() makes its indicator once and returns the same one on later calls.
    auto hud = floating->HUD();
    EXPECT_EQ(floating->HUD(), hud);
    // The indicator does not take touches.
    EXPECT_FALSE(hud->isUserInteractionEnabled());
    window->addSubview(hud);
    hud->show(true);
    ASSERT_TRUE(floating->svpHubView());
    EXPECT_EQ(floating->svpHubView()->superview(), window);
    // Showing the indicator adds a backdrop to the window starting 64 down and 647 − 44 = 603
    // tall.
    EXPECT_EQ(floating->svpHubView()->frame(), (Rect{0, 64, 375, 647 - 44}));
    EXPECT_DOUBLE_EQ(floating->svpHubView()->alpha(), 0.3);
    hud->hide(false);
    // After an unanimated hide and one second, both the backdrop and the stored indicator are
    // released.
    RunLoop::main().advance(1s);
    EXPECT_FALSE(floating->svpHubView());
    EXPECT_FALSE(floating->hud());
}

} // namespace
