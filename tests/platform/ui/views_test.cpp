// The view tree: hit testing, geometry, layout (autoresizing and constraints), block and layer
// animations on the manual clock, gesture recognisers and the responder chain.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "tests/support/WindowTest.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Every test reaches the window through the `window` member inherited from support::WindowTest.
class ViewsTest : public support::WindowTest {};

// Records the touches a view receives.
class TouchLog : public View {
  public:
    using View::View;
    // Holds one entry per callback, in the order received, so tests can compare the whole
    // sequence, such as began then cancelled.
    std::vector<std::string> log;
    void touchesBegan(const std::vector<Touch>&) override { log.push_back("began"); }
    void touchesEnded(const std::vector<Touch>&) override { log.push_back("ended"); }
    void touchesCancelled(const std::vector<Touch>&) override { log.push_back("cancelled"); }
};

} // namespace

// Each case changes the front view or the overlay, then checks which of the three views receives
// the point (60, 60), which lies inside all three frames.
TEST_F(ViewsTest, HitTestingSkipsWhatCannotTakeTouches) {
    enum Hit { front, back, overlay };
    struct Case {
        const char* name;
        std::function<void(View& front, View& overlay)> change;
        Hit hit;
    };
    // The two alpha cases mark the boundary: 0.005 lets the touch fall through to the back view,
    // while exactly 0.01 still takes it.
    const Case cases[] = {
        {"visible front view", [](View&, View&) {}, front},
        {"hidden", [](View& v, View&) { v.setHidden(true); }, back},
        {"alpha below 0.01", [](View& v, View&) { v.setAlpha(0.005); }, back},
        {"alpha of 0.01 still counts", [](View& v, View&) { v.setAlpha(0.01); }, front},
        {"interaction disabled", [](View& v, View&) { v.setUserInteractionEnabled(false); }, back},
        {"point outside its bounds",
         [](View& v, View&) {
             // The front view moves to 200..250 on both axes, so (60, 60) no longer lands in it
             // and the back view receives it.
             v.setFrame({200, 200, 50, 50});
         },
         back},
        {"an overlay swallows the touch", [](View&, View& o) { o.setHidden(false); }, overlay},
        {"a transparent overlay does not",
         [](View&, View& o) {
             // Showing the overlay alone would swallow the touch; a zero alpha makes hit testing
             // pass over it again.
             o.setHidden(false);
             o.setAlpha(0);
         },
         front},
        {"a non-interactive overlay does not",
         [](View&, View& o) {
             o.setHidden(false);
             o.setUserInteractionEnabled(false);
         },
         front},
    };
    // Fresh views are built for every case and removed at the end, so one case's changes cannot
    // affect the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto backView = View::create({0, 0, 375, 667});
        auto frontView = View::create({50, 50, 100, 100});
        auto overlayView = View::create({0, 0, 375, 667});
        // The overlay starts hidden, so it only takes part in the cases that show it.
        overlayView->setHidden(true);
        // The overlay is added before the two subviews, yet it still ends up above them.
        window->addOverlay(overlayView);
        window->addSubview(backView);
        // The front view is added after the back view, so it is on top where the two overlap.
        window->addSubview(frontView);
        c.change(*frontView, *overlayView);
        auto hit = window->hitTest({60, 60});
        // The nested conditional turns the expected Hit value into the matching view pointer.
        EXPECT_EQ(hit, c.hit == front ? frontView : c.hit == back ? backView : overlayView);
        for (auto& v : {backView, frontView, overlayView})
            v->removeFromSuperview();
    }
}

TEST_F(ViewsTest, ASubviewOutsideItsSuperviewsBoundsIsNeverHit) {
    auto parent = View::create({0, 0, 100, 100});
    auto child = View::create({150, 0, 50, 50}); // drawn outside the parent (no clipping)
    parent->addSubview(child);
    window->addSubview(parent);
    // (160, 10) lies inside the child's frame but outside the parent's 100 x 100 bounds, so the
    // search never descends into the parent and the window itself is returned.
    EXPECT_EQ(window->hitTest({160, 10}), window);
    // A hidden ancestor hides the whole subtree.
    auto inner = View::create({10, 10, 20, 20});
    parent->addSubview(inner);
    parent->setHidden(true);
    // Inner sits at (10, 10) in the parent, so (15, 15) falls inside it, but the hidden parent
    // stops the search before it reaches inner.
    EXPECT_EQ(window->hitTest({15, 15}), window);
}

TEST_F(ViewsTest, OverlaysStayOnTopAndSwallowTouches) {
    auto button = Button::create(ButtonType::system, {100, 100, 100, 44});
    button->setTitle("确定");
    int taps = 0;
    button->addTarget([&] { ++taps; }, ControlEventTouchUpInside);
    window->addSubview(button);
    auto log = platform::make<TouchLog>(Rect{0, 0, 375, 667});
    window->addOverlay(log);
    // A view added later still goes below the overlay.
    auto late = View::create({0, 0, 375, 667});
    window->addSubview(late);
    // Although `late` was added after the overlay, the overlay is still last in the subview list,
    // which is the topmost position.
    EXPECT_EQ(window->subviews().back(), log);

    // The button is found by its title, but the touch goes to the full-screen overlay, so the
    // button counts no tap and the log records a complete touch.
    window->tapViewWithText("确定");
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(log->log, (std::vector<std::string>{"began", "ended"}));

    log->removeFromSuperview();
    late->removeFromSuperview();
    // With both covering views gone, the same tap reaches the button and the call reports success.
    EXPECT_TRUE(window->tapViewWithText("确定"));
    EXPECT_EQ(taps, 1);
}

TEST_F(ViewsTest, FrameCenterBoundsAndTransformAgree) {
    auto v = View::create({10, 20, 100, 50});
    // The centre is the origin plus half the size: (10 + 50, 20 + 25) = (60, 45).
    EXPECT_EQ(v->center(), (Point{60, 45}));
    EXPECT_EQ(v->bounds(), (Rect{0, 0, 100, 50}));
    v->setTransform(AffineTransform::scale(2, 2));
    // The scale works around the centre, doubling the size to 200 x 100 and placing the origin at
    // (60 - 100, 45 - 50) = (-40, -5). The bounds keep the unscaled size.
    EXPECT_EQ(v->frame(), (Rect{-40, -5, 200, 100}));
    EXPECT_EQ(v->bounds().size(), (Size{100, 50}));
    v->setTransform(AffineTransform::identity());
    EXPECT_EQ(v->frame(), (Rect{10, 20, 100, 50}));
}

TEST_F(ViewsTest, ConvertsPointsThroughOffsetsScrollingAndScale) {
    auto a = View::create({10, 20, 200, 200});
    auto b = View::create({5, 5, 100, 100});
    a->addSubview(b);
    window->addSubview(a);
    // Offsets add up through the chain: (1 + 5 + 10, 2 + 5 + 20) = (16, 27). A nullptr target
    // gives coordinates in the window's space here.
    EXPECT_EQ(b->convertPointToView({1, 2}, nullptr), (Point{16, 27}));
    EXPECT_EQ(b->convertPointFromView({16, 27}, nullptr), (Point{1, 2}));
    // A bounds origin (a scroll offset) moves the content.
    a->setBounds({0, 50, 200, 200});
    // A bounds origin of y = 50 shifts every child of `a` up by 50, so 27 becomes -23.
    EXPECT_EQ(b->convertPointToView({1, 2}, nullptr), (Point{16, -23}));
    auto sibling = View::create({100, 100, 10, 10});
    window->addSubview(sibling);
    // b's origin in the window is (15, -25); subtracting the sibling's origin (100, 100) gives
    // (-85, -125).
    EXPECT_EQ(b->convertPointToView({0, 0}, sibling.get()), (Point{15 - 100, -25 - 100}));
    // A converted rect keeps its size; only its origin moves, like a point.
    EXPECT_EQ(b->convertRectToView({0, 0, 10, 10}, nullptr), (Rect{15, -25, 10, 10}));
}

TEST_F(ViewsTest, ViewWithTagSearchesDepthFirstIncludingItself) {
    auto root = View::create();
    auto a = View::create();
    auto b = View::create();
    auto deep = View::create();
    a->addSubview(deep);
    root->addSubview(a);
    root->addSubview(b);
    root->setTag(1);
    deep->setTag(7);
    b->setTag(7);
    EXPECT_EQ(root->viewWithTag(1), root);
    // Both deep and b carry tag 7. Deep wins because a's subtree is searched before its later
    // sibling b.
    EXPECT_EQ(root->viewWithTag(7), deep);
    EXPECT_EQ(root->viewWithTag(99), nullptr);
}

TEST_F(ViewsTest, SubviewOrderOperations) {
    auto root = View::create();
    auto a = View::create(), b = View::create(), c = View::create();
    root->addSubview(a);
    root->addSubview(b);
    // Index 0 puts c first, giving c, a, b; later entries sit higher in the stacking order.
    root->insertSubview(c, 0);
    EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<View>>{c, a, b}));
    root->bringSubviewToFront(c);
    EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<View>>{a, b, c}));
    root->sendSubviewToBack(b);
    EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<View>>{b, a, c}));
    // From b, a, c, moving b to just above a gives a, b, c.
    root->insertSubviewAbove(b, a);
    EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<View>>{a, b, c}));
    // Moving c to just below a gives c, a, b.
    root->insertSubviewBelow(c, a);
    EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<View>>{c, a, b}));
    // Moving a view to another parent takes it from the first.
    auto other = View::create();
    other->addSubview(a);
    // Adding `a` to another parent removes it from root, leaving two subviews.
    EXPECT_EQ(root->subviews().size(), 2u);
    EXPECT_EQ(a->superview(), other);
    a->removeFromSuperview();
    EXPECT_EQ(a->superview(), nullptr);
}

TEST_F(ViewsTest, ASuperviewGoingAwayClearsTheBackPointer) {
    auto child = View::create();
    {
        auto parent = View::create();
        parent->addSubview(child);
        EXPECT_NE(child->superview(), nullptr);
    }
    // Once the block ends and the test's only reference to parent is gone, both accessors on the
    // child return null rather than pointing at the destroyed parent.
    EXPECT_EQ(child->superview(), nullptr);
    EXPECT_EQ(child->superviewPtr(), nullptr);
}

TEST_F(ViewsTest, AutoresizingSharesTheChangeAmongFlexibleParts) {
    struct Case {
        unsigned mask;
        Rect expected; // child {10, 20, 100, 50} in a 200 x 100 parent grown to 300 x 200
    };
    // The parent grows by 100 in each direction, and that change is shared among the flexible
    // parts in proportion to their current sizes. With both margins flexible, the left margin is
    // 10 and the right margin is 200 - 110 = 90, so the left gets 100 * 10 / 100 = 10. With width
    // and right margin flexible, the width gets 100 * 100 / 190, which is about 52.6.
    const Case cases[] = {
        {AutoresizingNone, {10, 20, 100, 50}},
        {AutoresizingFlexibleWidth, {10, 20, 200, 50}},
        {AutoresizingFlexibleHeight, {10, 20, 100, 150}},
        {AutoresizingFlexibleLeftMargin, {110, 20, 100, 50}},
        {AutoresizingFlexibleTopMargin, {10, 120, 100, 50}},
        {AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin,
         {10 + 100 * 10.0 / 100, 20, 100, 50}},
        {AutoresizingFlexibleWidth | AutoresizingFlexibleRightMargin, {10, 20, 100 + 100 * 100.0 / 190, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        auto parent = View::create({0, 0, 200, 100});
        auto child = View::create({10, 20, 100, 50});
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        // Autoresizing happens as part of setFrame; no layout pass is requested before the frame
        // is read.
        parent->setFrame({0, 0, 300, 200});
        Rect f = child->frame();
        // NEAR is used because the proportional share, such as 100 / 190, is not an exact binary
        // fraction.
        EXPECT_NEAR(f.x, c.expected.x, 1e-9);
        EXPECT_NEAR(f.y, c.expected.y, 1e-9);
        EXPECT_NEAR(f.width, c.expected.width, 1e-9);
        EXPECT_NEAR(f.height, c.expected.height, 1e-9);
    }
}

TEST_F(ViewsTest, ConstraintsAreSolvedInTheSuperviewsLayoutPass) {
    auto parent = View::create({0, 0, 300, 400});
    auto title = View::create();
    auto field = View::create();
    auto badge = View::create();
    auto half = View::create();
    parent->addSubview(field); // before the sibling it depends on: a second pass settles it
    parent->addSubview(title);
    parent->addSubview(badge);
    parent->addSubview(half);
    // A nullptr anchor means the superview. A title inset by 10 on each side in a 300-wide parent
    // is 280 wide.
    title->constraints().leftTo(nullptr, 10).rightTo(nullptr, -10).topTo(nullptr, 20).height(30);
    // The field's top is the title's bottom (20 + 30 = 50) plus 8, which gives y = 58.
    field->constraints().leftTo(title).rightTo(title).topTo(title, Edge::bottom, 8).height(44);
    // Centring in the 300-wide parent gives x = 150 - 10 = 140. Centring on the field's middle (58
    // + 22 = 80) gives y = 70.
    badge->constraints().size({20, 20}).centerXTo(nullptr).centerYTo(field, 0);
    // The width is 0.5 * 300 - 10 = 140 and the height follows the field's 44. The right edge
    // meets x = 300, so x = 160, and the bottom is 400 - 5 = 395, so y = 351.
    half->constraints()
        .widthEqualTo(nullptr, 0.5, -10)
        .heightEqualTo(field)
        .rightTo(nullptr)
        .bottomTo(nullptr, -5);
    parent->layoutIfNeeded();
    EXPECT_EQ(title->frame(), (Rect{10, 20, 280, 30}));
    EXPECT_EQ(field->frame(), (Rect{10, 58, 280, 44}));
    EXPECT_EQ(badge->frame(), (Rect{140, 70, 20, 20}));
    EXPECT_EQ(half->frame(), (Rect{160, 351, 140, 44}));

    // A new superview size is followed on the next pass.
    parent->setFrame({0, 0, 200, 400});
    parent->layoutIfNeeded();
    // After the parent narrows to 200, the next pass gives the title and field a width of 200 - 20
    // = 180.
    EXPECT_EQ(field->frame(), (Rect{10, 58, 180, 44}));
}

TEST_F(ViewsTest, LayoutRunsOnlyWhenNeededAndSizeToFitUsesRealText) {
    struct Counting : View {
        using View::View;
        int layouts = 0;
        void layoutSubviews() override { ++layouts; }
    };
    auto v = platform::make<Counting>();
    window->addSubview(v);
    // A newly added view is laid out on the first pass. The second call finds nothing dirty and
    // does not call layoutSubviews again.
    window->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 1);
    window->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 1);
    v->setNeedsLayout();
    window->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 2);
    // Changing the size from the default marks the view for layout without an explicit
    // setNeedsLayout.
    v->setFrame({0, 0, 10, 10}); // a size change asks for layout
    window->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 3);

    auto label = Label::create();
    label->setText("物业管家");
    label->sizeToFit();
    Size one = label->frame().size();
    // The lower bound of four characters at 17 points, times 0.9 (61.2), checks that real glyph
    // widths are measured.
    EXPECT_GT(one.width, 4 * 17 * 0.9);
    EXPECT_GT(one.height, 17);
    label->setText("物业管家物业管家");
    label->sizeToFit();
    // Doubling the text must more than nearly double the measured width.
    EXPECT_GT(label->frame().width, one.width * 1.8);
}

TEST_F(ViewsTest, AnimationAppliesAtOnceAndCompletesOnceAfterTheDuration) {
    auto v = View::create({0, 0, 10, 10});
    int completions = 0;
    bool finished = false;
    View::animateWithDuration(
        Duration(0.3), [&] { v->setAlpha(0); },
        [&](bool f) {
            ++completions;
            finished = f;
        });
    // Changes in the animation block take effect at once; only the completion waits for the clock.
    EXPECT_EQ(v->alpha(), 0);
    RunLoop::main().advance(Duration(0.29));
    EXPECT_EQ(completions, 0);
    // 0.29 + 0.01 reaches the 0.3 duration exactly, so the completion fires there, once, with
    // finished true.
    RunLoop::main().advance(Duration(0.01));
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(finished);
    RunLoop::main().advance(Duration(5));
    EXPECT_EQ(completions, 1);

    // The delay adds to the wait.
    View::animateWithDuration(
        Duration(0.2), Duration(0.5), AnimationOptionCurveEaseOut, [] {}, [&](bool) { ++completions; });
    // The wait is the delay plus the duration, 0.5 + 0.2 = 0.7, so nothing fires at 0.69.
    RunLoop::main().advance(Duration(0.69));
    EXPECT_EQ(completions, 1);
    RunLoop::main().advance(Duration(0.01));
    EXPECT_EQ(completions, 2);
}

TEST_F(ViewsTest, LayerAnimationsAreRecordedByKey) {
    auto v = View::create();
    v->layer().addAnimation("spin", "transform.rotation.z 0..2pi forever");
    LayerAnimation fade;
    fade.keyPath = "opacity";
    fade.duration = Duration(0.5);
    v->layer().addAnimation("fade", fade);
    // Spin was added first but is listed second, so the keys are not in insertion order.
    EXPECT_EQ(v->layer().animationKeys(), (std::vector<std::string>{"fade", "spin"}));
    RunLoop::main().advance(Duration(0.5));
    // The 0.5-second fade finishes and is removed, while the repeating spin remains.
    EXPECT_EQ(v->layer().animationKeys(), (std::vector<std::string>{"spin"}));
    v->layer().removeAnimationForKey("spin");
    EXPECT_TRUE(v->layer().animationKeys().empty());
}

TEST_F(ViewsTest, TapRecognizerFiresAndCancelsTheViewsTouches) {
    auto view = platform::make<TouchLog>(Rect{0, 0, 200, 200});
    window->addSubview(view);
    int fired = 0;
    auto tap = TapGestureRecognizer::create([&](GestureRecognizer& g) {
        EXPECT_EQ(g.state(), GestureRecognizer::recognized);
        ++fired;
    });
    view->addGestureRecognizer(tap);
    window->tap({50, 50});
    EXPECT_EQ(fired, 1);
    // By default a recognised tap cancels the view's own touch, so the view sees began followed by
    // cancelled instead of ended.
    EXPECT_EQ(view->log, (std::vector<std::string>{"began", "cancelled"}));

    view->log.clear();
    tap->setCancelsTouchesInView(false);
    // Advancing the clock keeps the second tap apart in time from the first.
    RunLoop::main().advance(Duration(1));
    window->tap({50, 50});
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(view->log, (std::vector<std::string>{"began", "ended"}));

    // A drag is no tap.
    window->drag({50, 50}, {150, 50});
    // Moving 100 points between down and up is not recognised as a tap.
    EXPECT_EQ(fired, 2);
}

TEST_F(ViewsTest, DoubleTapNeedsTwoQuickTaps) {
    auto view = View::create({0, 0, 200, 200});
    window->addSubview(view);
    int fired = 0;
    auto tap = TapGestureRecognizer::create([&](GestureRecognizer&) { ++fired; });
    tap->setNumberOfTapsRequired(2);
    view->addGestureRecognizer(tap);
    window->tap({50, 50});
    RunLoop::main().advance(Duration(1));
    window->tap({50, 50});
    // Two taps one second apart do not make a double tap.
    EXPECT_EQ(fired, 0);
    RunLoop::main().advance(Duration(0.2));
    window->tap({52, 50});
    // A tap 0.2 seconds after the previous one, and 2 points away, completes the pair.
    EXPECT_EQ(fired, 1);
}

TEST_F(ViewsTest, AButtonKeepsItsTapFromATapRecognizerAbove) {
    auto form = View::create({0, 0, 375, 667});
    window->addSubview(form);
    int dismissals = 0, presses = 0;
    form->addGestureRecognizer(TapGestureRecognizer::create([&](GestureRecognizer&) { ++dismissals; }));
    auto button = Button::create(ButtonType::custom, {20, 20, 100, 40});
    button->addTarget([&] { ++presses; }, ControlEventTouchUpInside);
    form->addSubview(button);
    window->tap({30, 30});
    // The tap lands on the button inside the form, so the button fires and the form's tap
    // recognizer does not.
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(dismissals, 0);
    window->tap({300, 300});
    // A tap outside the button reaches the form's recognizer.
    EXPECT_EQ(dismissals, 1);
}

TEST_F(ViewsTest, PanAndLongPressRecognizers) {
    auto view = View::create({0, 0, 375, 667});
    window->addSubview(view);
    std::vector<GestureRecognizer::State> states;
    Point translation;
    auto pan = PanGestureRecognizer::create([&](GestureRecognizer& g) {
        states.push_back(g.state());
        translation = static_cast<PanGestureRecognizer&>(g).translationInView(view.get());
    });
    view->addGestureRecognizer(pan);
    window->drag({100, 100}, {100, 200}, 4);
    // A drag in several steps gives at least three callbacks: began, one or more changes, then
    // ended.
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states.front(), GestureRecognizer::State::began);
    EXPECT_EQ(states.back(), GestureRecognizer::State::ended);
    // The translation is the total movement, from (100, 100) to (100, 200).
    EXPECT_EQ(translation, (Point{0, 100}));
    // Removing the pan recognizer keeps it out of the long-press checks that follow.
    view->removeGestureRecognizer(pan);

    int pressed = 0;
    auto longPress = LongPressGestureRecognizer::create([&](GestureRecognizer& g) {
        if (g.state() == GestureRecognizer::State::began) ++pressed;
    });
    view->addGestureRecognizer(longPress);
    window->tap({50, 50});
    // A tap released at once does not trigger the long press.
    EXPECT_EQ(pressed, 0);
    window->touchDown({50, 50});
    RunLoop::main().advance(Duration(0.4));
    EXPECT_EQ(pressed, 0);
    RunLoop::main().advance(Duration(0.1));
    // The press begins once the touch has been held for 0.5 seconds in all; at 0.4 it has not.
    EXPECT_EQ(pressed, 1);
    // Lifting the finger ends the touch so the window holds no open touch afterwards.
    window->touchUp({50, 50});
}

TEST_F(ViewsTest, TouchesTravelUpTheResponderChainToTheViewDelegate) {
    struct Owner : Responder {
        int began = 0;
        void touchesBegan(const std::vector<Touch>&) override { ++began; }
    };
    auto owner = std::make_shared<Owner>();
    auto screen = View::create({0, 0, 375, 667});
    screen->setViewDelegate(owner);
    auto inner = View::create({10, 10, 50, 50});
    screen->addSubview(inner);
    window->addSubview(screen);
    // The chain runs from inner to screen, then from screen to the view delegate.
    EXPECT_EQ(inner->nextResponder(), screen);
    EXPECT_EQ(screen->nextResponder(), owner);
    window->tap({20, 20});
    // The tap hits inner, and its touchesBegan passes the touch up the chain until the owner
    // counts it.
    EXPECT_EQ(owner->began, 1);
}
