#include "platform/ui/NavigationController.h"

#include "platform/foundation/Lifetime.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Device.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {

// How far from the left edge a swipe must start to pop.
constexpr double kPopEdgeWidth = 30;
// A swipe let go at this speed to the right pops wherever the screen stands (points per second);
// one going left this fast returns it.
constexpr double kFlickSpeed = 500;
// The shortest share of a slide's time a released swipe takes to arrive.
constexpr double kShortestRelease = 0.3;

bool contains(const NavigationController::Stack& stack, const std::shared_ptr<ViewController>& controller) {
    return std::find(stack.begin(), stack.end(), controller) != stack.end();
}

} // namespace

std::shared_ptr<NavigationController> NavigationController::create(std::shared_ptr<ViewController> root) {
    auto controller = platform::make<NavigationController>();
    if (root) controller->initWithRootViewController(std::move(root));
    return controller;
}

NavigationController::NavigationController(CreateKey key) : ViewController(key) {}

NavigationController::~NavigationController() = default;

void NavigationController::initWithRootViewController(std::shared_ptr<ViewController> root) {
    if (root && m_stack.empty()) setViewControllers({std::move(root)}, false);
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return m_stack.empty() ? nullptr : m_stack.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
    if (auto presented = presentedViewController()) return presented;
    return topViewController();
}

bool NavigationController::refuseWhileTransitioning(const char* operation) {
    if (!m_transitioning) return false;
    // Starting another transition before the running one finished would leave the stack and
    // the bar out of step: the later request is dropped.
    debugLog(std::string("nested ") + operation +
             " animation can result in corrupted navigation bar; ignored");
    return true;
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated) {
    if (!controller || refuseWhileTransitioning("push")) return;
    if (contains(m_stack, controller) || std::dynamic_pointer_cast<NavigationController>(controller)) {
        debugLog(
            "Pushing the same view controller instance more than once, or a navigation controller, is not "
            "supported; ignored");
        return;
    }
    Stack stack = m_stack;
    stack.push_back(std::move(controller));
    transition(std::move(stack), animated, false);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    if (m_stack.size() < 2 || refuseWhileTransitioning("pop")) return nullptr;
    auto popped = m_stack.back();
    transition(Stack(m_stack.begin(), m_stack.end() - 1), animated, true);
    return popped;
}

NavigationController::Stack NavigationController::popToRootViewControllerAnimated(bool animated) {
    if (m_stack.empty()) return {};
    return popToViewController(m_stack.front(), animated);
}

NavigationController::Stack
NavigationController::popToViewController(const std::shared_ptr<ViewController>& controller, bool animated) {
    auto it = std::find(m_stack.begin(), m_stack.end(), controller);
    if (it == m_stack.end() || it + 1 == m_stack.end() || refuseWhileTransitioning("pop")) return {};
    Stack popped(it + 1, m_stack.end());
    transition(Stack(m_stack.begin(), it + 1), animated, true);
    return popped;
}

void NavigationController::setViewControllers(Stack controllers, bool animated) {
    if (refuseWhileTransitioning("setViewControllers")) return;
    Stack stack;
    for (auto& controller : controllers)
        if (controller && !contains(stack, controller) && controller.get() != this)
            stack.push_back(controller);
    // Going back to a screen that is already on the stack is a pop.
    bool popping = !stack.empty() && contains(m_stack, stack.back());
    transition(std::move(stack), animated, popping);
}

void NavigationController::transition(Stack newStack, bool animated, bool popping) {
    // A pop the edge swipe asked for waits for the finger instead of running on the clock.
    const bool followsFinger = std::exchange(m_swipeStarting, false) && popping && animated;
    auto self = platform::sharedFrom<NavigationController>(this);
    auto from = topViewController();
    auto to = newStack.empty() ? nullptr : newStack.back();
    Stack before = m_stack;
    Stack removed;
    for (auto& controller : m_stack)
        if (!contains(newStack, controller)) removed.push_back(controller);
    Stack added;
    for (auto& controller : newStack)
        if (!contains(m_stack, controller)) {
            added.push_back(controller);
            addChildViewController(controller);
        }
    m_stack = std::move(newStack);
    updateBar();
    // The bottom bar of the screen below comes once a swipe lets go to finish the pop.
    if (!followsFinger) updateBottomBar();
    if (m_toolbar)
        m_toolbar->setItems(to ? to->toolbarItems() : std::vector<std::shared_ptr<BarButtonItem>>{});

    if (from == to || !isViewLoaded()) {
        // Nothing visible changes: the stack's view shows its top once it loads.
        if (isViewLoaded() && to && !to->viewIfLoaded()) layoutChildViews();
        releaseControllers(removed);
        for (auto& controller : added)
            controller->didMoveToParentViewController(self);
        return;
    }

    animated = animated && isOnScreen();
    // Known before the incoming screen is made, which may set such work going.
    if (animated && !followsFinger) slideBegins();
    if (from) from->beginAppearanceTransition(false, animated);
    if (to) {
        auto view = to->view();
        view->setFrame(contentFrame());
        view->setAutoresizingMask(AutoresizingFlexibleSize);
        auto fromView = from ? from->viewIfLoaded() : nullptr;
        if (popping && fromView && fromView->superviewPtr() == viewIfLoaded().get())
            viewIfLoaded()->insertSubviewBelow(view, fromView);
        else
            viewIfLoaded()->insertSubviewBelow(view, m_bar);
    }
    if (auto delegate = m_delegate.lock(); delegate && to)
        delegate->navigationController_willShowViewController(*this, *to, animated);
    if (to && isOnScreen()) to->beginAppearanceTransition(true, animated);

    m_transitioning = animated;
    Finish finish{from,    from ? from->viewIfLoaded() : nullptr, to, std::move(removed), std::move(added),
                  animated};
    if (followsFinger && animated && finish.fromView && to) {
        placeDim(to->viewIfLoaded());
        m_swipe = std::make_unique<Swipe>(Swipe{std::move(finish), std::move(before)});
        followFinger(0);
        return;
    }
    if (animated) {
        // The incoming screen and the bar are laid out (rows made, texts measured) before the
        // slide starts, as a phone does: the slide's clock starts after that work, so that its
        // first picture shows its first step rather than one the work made it skip.
        if (auto window = view()->window()) window->layoutIfNeeded();
        slide(to ? to->viewIfLoaded() : nullptr, finish.fromView, popping);
    }
    afterTransition(animated, [self, finish = std::move(finish)] { self->finishTransition(finish); });
}

void NavigationController::finishTransition(const Finish& finish) {
    auto self = platform::sharedFrom<NavigationController>(this);
    // The screen that left is back in place for when it shows again.
    if (finish.fromView)
        View::performWithoutAnimation([&] { finish.fromView->setTransform(AffineTransform::identity()); });
    if (m_dim) m_dim->removeFromSuperview();
    if (finish.from)
        if (auto view = finish.from->viewIfLoaded(); view && view->superviewPtr() == viewIfLoaded().get())
            view->removeFromSuperview();
    if (finish.from) finish.from->endAppearanceTransition();
    if (finish.to) finish.to->endAppearanceTransition();
    releaseControllers(finish.removed);
    for (auto& controller : finish.added)
        if (controller->parentViewController() == self) controller->didMoveToParentViewController(self);
    m_transitioning = false;
    if (auto delegate = m_delegate.lock(); delegate && finish.to)
        delegate->navigationController_didShowViewController(*this, *finish.to, finish.animated);
}

void NavigationController::releaseControllers(const Stack& controllers) {
    auto self = platform::sharedFrom<NavigationController>(this);
    for (auto& controller : controllers) {
        if (controller->parentViewController() != self) continue;
        if (auto view = controller->viewIfLoaded(); view && view->superviewPtr() == viewIfLoaded().get())
            view->removeFromSuperview();
        controller->removeFromParentViewController();
    }
}

// A push slides the new screen in from the right over the old one, which moves a third of the
// way to the left behind it and darkens a little; a pop does the reverse.
void NavigationController::slide(const std::shared_ptr<View>& toView, const std::shared_ptr<View>& fromView,
                                 bool popping) {
    double width = viewIfLoaded()->bounds().width;
    auto offscreen = AffineTransform::translation(width, 0);
    auto behind = AffineTransform::translation(-width * kParallax, 0);
    placeDim(popping ? toView : fromView);
    View::performWithoutAnimation([&] {
        if (toView) toView->setTransform(popping ? behind : offscreen);
        if (m_dim) m_dim->setAlpha(popping ? kDimAlpha : 0);
    });
    View::animateWithDuration(transitionDuration, Duration(0), AnimationOptionCurveEaseOut, [&] {
        if (toView) toView->setTransform(AffineTransform::identity());
        if (fromView) fromView->setTransform(popping ? offscreen : behind);
        if (m_dim) m_dim->setAlpha(popping ? 0 : kDimAlpha);
    });
}

void NavigationController::placeDim(const std::shared_ptr<View>& under) {
    auto view = viewIfLoaded();
    if (!view || !under || under->superviewPtr() != view.get()) return;
    if (!m_dim) {
        m_dim = View::create();
        m_dim->setBackgroundColor(Color::black());
        m_dim->setUserInteractionEnabled(false);
        m_dim->setAutoresizingMask(AutoresizingFlexibleSize);
    }
    View::performWithoutAnimation([&] {
        m_dim->setFrame(contentFrame());
        m_dim->setAlpha(0);
    });
    view->insertSubviewAbove(m_dim, under);
}

void NavigationController::handleBackSwipe(PanGestureRecognizer& pan) {
    using State = GestureRecognizer::State;
    auto keep = platform::sharedFrom<NavigationController>(this);
    const View* view = viewIfLoaded().get();
    switch (pan.state()) {
    case State::began:
        // The pop goes through the stack's own pop, as a back tap's does; a stack that does
        // something else instead leaves nothing to follow.
        m_swipeStarting = true;
        popViewControllerAnimated(true);
        m_swipeStarting = false;
        if (m_swipe) followFinger(pan.translationInView(view).x);
        break;
    case State::changed:
        if (m_swipe) followFinger(pan.translationInView(view).x);
        break;
    case State::ended:
        if (m_swipe) {
            const double width = view ? view->bounds().width : 0;
            const double x = pan.translationInView(view).x;
            const double speed = pan.velocityInView(view).x;
            releaseSwipe(speed >= kFlickSpeed || (x > width / 2 && speed > -kFlickSpeed));
        }
        break;
    case State::cancelled:
    case State::failed:
        if (m_swipe) releaseSwipe(false);
        break;
    case State::possible:
        break;
    }
}

void NavigationController::followFinger(double distance) {
    auto view = viewIfLoaded();
    if (!m_swipe || !view) return;
    const double width = view->bounds().width;
    const double x = std::clamp(distance, 0.0, width);
    const double covered = width > 0 ? 1 - x / width : 0;
    auto toView = m_swipe->finish.to->viewIfLoaded();
    View::performWithoutAnimation([&] {
        m_swipe->finish.fromView->setTransform(AffineTransform::translation(x, 0));
        if (toView) toView->setTransform(AffineTransform::translation(-width * kParallax * covered, 0));
        if (m_dim) m_dim->setAlpha(kDimAlpha * covered);
    });
}

void NavigationController::releaseSwipe(bool complete) {
    auto swipe = std::move(m_swipe);
    auto view = viewIfLoaded();
    if (!swipe || !view) return;
    const double width = view->bounds().width;
    auto fromView = swipe->finish.fromView;
    auto toView = swipe->finish.to->viewIfLoaded();
    const double shown = width > 0 ? std::clamp(fromView->transform().tx / width, 0.0, 1.0) : 0;
    // The rest of the way takes its share of a whole slide's time.
    const Duration rest = transitionDuration * std::max(kShortestRelease, complete ? 1 - shown : shown);
    if (complete) updateBottomBar();
    View::animateWithDuration(rest, Duration(0), AnimationOptionCurveEaseOut, [&] {
        fromView->setTransform(complete ? AffineTransform::translation(width, 0)
                                        : AffineTransform::identity());
        if (toView)
            toView->setTransform(complete ? AffineTransform::identity()
                                          : AffineTransform::translation(-width * kParallax, 0));
        if (m_dim) m_dim->setAlpha(complete ? 0 : kDimAlpha);
    });
    auto self = platform::sharedFrom<NavigationController>(this);
    if (complete) {
        RunLoop::main().postAfterDetached(
            rest, [self, finish = std::move(swipe->finish)] { self->finishTransition(finish); });
        return;
    }
    RunLoop::main().postAfterDetached(rest, [self, swipe = std::shared_ptr<Swipe>(std::move(swipe))] {
        // Back as it was: the stack, its bars, and the two screens told that the top one stays.
        auto& finish = swipe->finish;
        self->m_stack = swipe->before;
        self->updateBar();
        if (self->m_toolbar) self->m_toolbar->setItems(finish.from->toolbarItems());
        finish.to->beginAppearanceTransition(false, true);
        finish.from->beginAppearanceTransition(true, true);
        if (auto toView = finish.to->viewIfLoaded()) {
            View::performWithoutAnimation([&] { toView->setTransform(AffineTransform::identity()); });
            if (toView->superviewPtr() == self->viewIfLoaded().get()) toView->removeFromSuperview();
        }
        if (self->m_dim) self->m_dim->removeFromSuperview();
        finish.from->endAppearanceTransition();
        finish.to->endAppearanceTransition();
        self->m_transitioning = false;
    });
}

NavigationBar& NavigationController::navigationBar() {
    if (!m_bar) {
        m_bar = NavigationBar::create();
        m_bar->setBackAction(platform::weakCall(this, &NavigationController::popFromBar));
        updateBar();
    }
    return *m_bar;
}

void NavigationController::popFromBar() {
    popViewControllerAnimated(true);
}

Toolbar& NavigationController::toolbar() {
    if (!m_toolbar) {
        m_toolbar = Toolbar::create();
        m_toolbar->setHidden(m_toolbarHidden);
        if (auto top = topViewController()) m_toolbar->setItems(top->toolbarItems());
        if (auto view = viewIfLoaded()) view->addSubview(m_toolbar);
    }
    return *m_toolbar;
}

void NavigationController::setToolbarHidden(bool hidden, bool) {
    m_toolbarHidden = hidden;
    toolbar().setHidden(hidden);
    if (auto view = viewIfLoaded(); view && !hidden) view->bringSubviewToFront(m_toolbar);
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
    m_barHidden = hidden;
    navigationBar().setHidden(hidden);
    if (isViewLoaded()) layoutChildViews();
}

PanGestureRecognizer& NavigationController::interactivePopGestureRecognizer() {
    if (!m_popGesture) {
        auto weak = platform::weakFrom<NavigationController>(this);
        m_popGesture = PanGestureRecognizer::create([weak](GestureRecognizer& recognizer) {
            if (auto self = weak.lock())
                self->handleBackSwipe(static_cast<PanGestureRecognizer&>(recognizer));
        });
        m_popGesture->setShouldBeginHook([weak](GestureRecognizer& recognizer) {
            auto self = weak.lock();
            if (!self || self->m_stack.size() < 2 || self->m_transitioning) return false;
            if (self->m_stack.back()->navigationItem().hidesBackButton()) return false;
            auto& pan = static_cast<PanGestureRecognizer&>(recognizer);
            Point now = recognizer.locationInView(self->viewIfLoaded().get());
            Point moved = pan.rawTranslation();
            return now.x - moved.x <= kPopEdgeWidth && moved.x > std::abs(moved.y);
        });
        // A finger from the edge to the right leaves the screen whatever it shows: a paging or
        // sideways scrolling area in it, or a row, does not take that drag.
        m_popGesture->setPrecedesSubviewRecognizers(true);
        if (isViewLoaded()) viewIfLoaded()->addGestureRecognizer(m_popGesture);
    }
    return *m_popGesture;
}

std::shared_ptr<TabBarItem> NavigationController::tabBarItem() {
    if (!hasOwnTabBarItem() && !m_stack.empty()) return m_stack.front()->tabBarItem();
    return ViewController::tabBarItem();
}

void NavigationController::loadView() {
    auto view = View::create(Screen::main().bounds());
    view->setBackgroundColor(Color::white());
    setView(view);
}

void NavigationController::viewDidLoad() {
    auto view = viewIfLoaded();
    view->addSubview(navigationBar().shared_from_this());
    if (m_toolbar) view->addSubview(m_toolbar);
    interactivePopGestureRecognizer();
    layoutChildViews();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::childrenForAppearance() const {
    auto top = topViewController();
    if (top && top->viewIfLoaded() && isViewLoaded() &&
        top->viewIfLoaded()->superviewPtr() == viewIfLoaded().get())
        return {top};
    return {};
}

Rect NavigationController::contentFrame() {
    auto view = viewIfLoaded();
    Rect bounds = view ? view->bounds() : Screen::main().bounds();
    if (m_barHidden) return bounds;
    double top = navigationBar().frame().maxY();
    return {bounds.x, bounds.y + top, bounds.width, std::max(0.0, bounds.height - top)};
}

void NavigationController::layoutChildViews() {
    auto view = viewIfLoaded();
    if (!view) return;
    double statusBar = Screen::main().statusBarHidden() ? 0 : Screen::kStatusBarHeight;
    auto& bar = navigationBar();
    bar.setFrame({0, statusBar, view->bounds().width, NavigationBar::kHeight});
    bar.setHidden(m_barHidden);
    view->bringSubviewToFront(m_bar);
    if (m_toolbar) view->bringSubviewToFront(m_toolbar);
    // The top screen's view joins the stack's view as soon as there is one to show.
    if (auto top = topViewController(); top && !m_transitioning) {
        auto topView = top->view();
        // Loading the top's view may have pushed another screen (a root that opens its target at
        // once), which is in place already: the old top's view must not cover it.
        if (top == topViewController() && topView->superviewPtr() != view.get()) {
            topView->setAutoresizingMask(AutoresizingFlexibleSize);
            view->insertSubviewBelow(topView, m_bar);
        }
    }
    Rect content = contentFrame();
    for (auto& controller : m_stack)
        if (auto child = controller->viewIfLoaded(); child && child->superviewPtr() == view.get()) {
            // Placed by size and centre: a screen sliding in or out keeps its transform on top.
            Rect b = child->bounds();
            child->setBounds({b.x, b.y, content.width, content.height});
            child->setCenter({content.midX(), content.midY()});
        }
}

void NavigationController::updateBar() {
    if (!m_bar) return;
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (auto& controller : m_stack)
        items.push_back(controller->sharedNavigationItem());
    m_bar->setItems(std::move(items));
}

void NavigationController::updateBottomBar() {
    if (auto tabs = tabBarController()) tabs->updateTabBarVisibility();
}

} // namespace platform
