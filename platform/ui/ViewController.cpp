/*
 * Implements a screen controller: it loads its view lazily, wires the view's layout hooks and
 * responder delegate back to itself through weak references, keeps a parent/child tree of
 * controllers, and presents and dismisses other controllers full screen in the window. Presenting
 * and dismissing go through the root ancestor, whose m_presented link and busy flag refuse
 * overlapping requests. The work that ends a transition runs from afterTransition, either at once
 * or posted on the main RunLoop after transitionDuration. Appearance callbacks come in begin/end
 * pairs that are forwarded to children whose views sit inside this one. A shared end time on the
 * steady clock tells how long slides still run.
 */
#include "platform/ui/ViewController.h"

#include "platform/foundation/Lifetime.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace platform {

namespace {

// Counts presentations refused since the last resetRefusedPresentations; read through
// refusedPresentations().
int s_refusedPresentations = 0;

// __cxa_demangle returns a malloc'ed buffer, so the unique_ptr releases it with free rather than
// delete.
struct FreeDemangled {
    void operator()(char* name) const { std::free(name); }
};

// "<KZQLoginViewController: 0x...>" for the log, as the platform names screens in its warnings.
std::string describe(const ViewController* controller) {
    // A null controller prints as "<null>" so the warning line still reads.
    if (!controller) return "<null>";
    std::string name = controller->className();
    // %p output fits easily in 32 bytes; snprintf truncates rather than overflowing if it ever did
    // not.
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(controller));
    return "<" + name + ": " + address + ">";
}

} // namespace

std::string ViewController::className() const {
    // typeid on *this yields the dynamic type, so a subclass reports its own name; if demangling
    // fails the mangled name is used as is.
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, FreeDemangled> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status));
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Only the part after the last "::" is kept: "platform::NavigationController" becomes
    // "NavigationController".
    if (auto colons = name.rfind("::"); colons != std::string::npos) name = name.substr(colons + 2);
    return name;
}

std::shared_ptr<ViewController> ViewController::create() {
    return platform::make<ViewController>();
}

ViewController::ViewController(CreateKey) {}

ViewController::~ViewController() {
    // Children outlive nothing of ours: they only point back weakly.
    if (m_view) m_view->setViewDelegate({});
}

// m_loadingView stops re-entry: view() called from inside loadView returns the still-null m_view
// instead of recursing. If loadView set no view, a plain one sized to the main screen's
// application frame is made. viewDidLoad runs once, after the flag is cleared, so it may call
// view() and get the loaded view.
std::shared_ptr<View> ViewController::view() {
    if (!m_view && !m_loadingView) {
        m_loadingView = true;
        loadView();
        if (!m_view) setView(View::create(Rect::of({}, Screen::main().applicationFrame().size())));
        m_loadingView = false;
        viewDidLoad();
    }
    return m_view;
}

void ViewController::setView(std::shared_ptr<View> view) {
    // Setting the same view again does nothing, so the hooks are not rewired.
    if (m_view == view) return;
    if (m_view) {
        // The old view is unhooked so it no longer calls into this controller after being
        // replaced.
        m_view->setViewDelegate({});
        m_view->setWillLayoutSubviewsHook({});
        m_view->setDidLayoutSubviewsHook({});
    }
    m_view = std::move(view);
    // A null view leaves the controller without one; the next view() call loads a fresh one.
    if (!m_view) return;
    // The controller owns m_view, so the view refers back only weakly; a strong back reference
    // would make a cycle.
    std::weak_ptr<ViewController> weak = weak_from_this();
    m_view->setViewDelegate(weak);
    m_view->setWillLayoutSubviewsHook(platform::weakCall(this, &ViewController::viewWillLayoutSubviews));
    // Child controllers' views are laid out first, so viewDidLayoutSubviews sees them placed.
    m_view->setDidLayoutSubviewsHook([weak] {
        if (auto self = weak.lock()) {
            self->layoutChildViews();
            self->viewDidLayoutSubviews();
        }
    });
}

void ViewController::loadView() {
    // The view starts at origin zero with the application frame's size.
    setView(View::create(Rect::of({}, Screen::main().applicationFrame().size())));
}

void ViewController::setTitle(std::string title) {
    m_title = std::move(title);
    navigationItem().setTitle(m_title);
    // The tab bar item is only retitled if it exists; setting a title never creates one.
    if (m_tabBarItem) m_tabBarItem->setTitle(m_title);
}

void ViewController::setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated) {
    m_toolbarItems = std::move(items);
    auto nav = navigationController();
    // The items are always stored, but the toolbar only changes when this controller is the top of
    // a navigation controller.
    if (nav && nav->topViewController().get() == this) nav->toolbar().setItems(m_toolbarItems, animated);
}

NavigationItem& ViewController::navigationItem() {
    return *sharedNavigationItem();
}

std::shared_ptr<NavigationItem> ViewController::sharedNavigationItem() {
    // Created on first use with the current title, so a title set earlier still shows.
    if (!m_navigationItem) {
        m_navigationItem = std::make_shared<NavigationItem>();
        m_navigationItem->setTitle(m_title);
    }
    return m_navigationItem;
}

std::shared_ptr<TabBarItem> ViewController::tabBarItem() {
    // Created on first use, titled with the title at that moment.
    if (!m_tabBarItem) m_tabBarItem = TabBarItem::create(m_title);
    return m_tabBarItem;
}

void ViewController::setTabBarItem(std::shared_ptr<TabBarItem> item) {
    m_tabBarItem = std::move(item);
    // The nearest tab bar controller ancestor, if any, is told that its items changed.
    if (auto tabs = tabBarController()) tabs->tabBarItemsChanged();
}

// ---- family ----

std::shared_ptr<NavigationController> ViewController::navigationController() const {
    // Starts at the parent, so a NavigationController never returns itself; the nearest ancestor
    // of that type wins.
    for (auto parent = parentViewController(); parent; parent = parent->parentViewController())
        if (auto navigation = std::dynamic_pointer_cast<NavigationController>(parent)) return navigation;
    return nullptr;
}

std::shared_ptr<TabBarController> ViewController::tabBarController() const {
    for (auto parent = parentViewController(); parent; parent = parent->parentViewController())
        if (auto tabs = std::dynamic_pointer_cast<TabBarController>(parent)) return tabs;
    return nullptr;
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
    // Null, self and an existing child are ignored; a child of another parent is taken from it
    // first.
    if (!child || child.get() == this) return;
    if (child->parentViewController().get() == this) return;
    if (child->parentViewController()) child->removeFromParentViewController();
    // willMoveToParentViewController hears the new parent before the child is listed;
    // didMoveToParentViewController is not called here.
    child->willMoveToParentViewController(shared_from_this());
    m_children.push_back(child);
    child->m_parent = weak_from_this();
}

void ViewController::removeFromParentViewController() {
    auto parent = parentViewController();
    if (!parent) return;
    // The parent may hold the last reference: keep this screen until the step is done.
    auto self = shared_from_this();
    auto& siblings = parent->m_children;
    // Every entry for this controller is erased; m_parent is cleared before
    // didMoveToParentViewController(nullptr), so the hook already sees no parent.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), self), siblings.end());
    m_parent.reset();
    didMoveToParentViewController(nullptr);
}

std::shared_ptr<ViewController> ViewController::rootAncestor() {
    auto root = shared_from_this();
    // A controller without a parent is its own root.
    while (auto parent = root->parentViewController())
        root = parent;
    return root;
}

// ---- presentation ----

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    // Climbs through the parents, so a child inside a presented screen answers with the controller
    // that presented its ancestor.
    for (const ViewController* c = this; c;) {
        if (auto presenting = c->m_presenting.lock()) return presenting;
        auto parent = c->parentViewController();
        c = parent.get();
    }
    return nullptr;
}

std::shared_ptr<ViewController> ViewController::presentedViewController() const {
    for (const ViewController* c = this; c;) {
        if (c->m_presented) return c->m_presented;
        auto parent = c->parentViewController();
        c = parent.get();
    }
    return nullptr;
}

int ViewController::refusedPresentations() {
    return s_refusedPresentations;
}

void ViewController::resetRefusedPresentations() {
    s_refusedPresentations = 0;
}

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated,
                                           Completion completion) {
    if (!controller) return;
    // The whole tree presents from its root, so a request from a child lands on the root.
    auto presenter = rootAncestor();
    // Each refusal counts and logs; the completion is then never called.
    auto refuse = [&](const std::string& why) {
        ++s_refusedPresentations;
        debugLog("Warning: Attempt to present " + describe(controller.get()) + " on " +
                 describe(presenter.get()) + why);
    };
    if (presenter->m_presented)
        return refuse(" which is already presenting " + describe(presenter->m_presented.get()));
    if (presenter->m_presentationBusy) return refuse(" while a presentation or dismiss is in progress");
    if (controller == presenter || controller->parentViewController() || controller->m_presenting.lock())
        return refuse(" which is already in the view controller hierarchy");
    auto window = presenter->m_view ? presenter->m_view->window() : nullptr;
    if (!window) return refuse(" whose view is not in the window hierarchy");

    // The links and busy flag are set before any callback, so a nested presentation from
    // viewWillAppear is refused as busy.
    presenter->m_presented = controller;
    controller->m_presenting = presenter;
    presenter->m_presentationBusy = true;

    presenter->beginAppearanceTransition(false, animated);
    // Known before the presented screen is made, which may set such work going.
    if (animated) slideBegins();
    auto view = controller->view();
    // The presented view covers the window bounds and follows their size.
    view->setFrame(window->bounds());
    view->setAutoresizingMask(AutoresizingFlexibleSize);
    window->addSubview(view);
    // The presented screen slides up from the bottom.
    if (animated && !controller->presentsItself()) {
        // Starts one window height below its place without animation, then eases out to the
        // identity over transitionDuration; a controller that presentsItself skips this slide.
        View::performWithoutAnimation(
            [&] { view->setTransform(AffineTransform::translation(0, window->bounds().height)); });
        View::animateWithDuration(transitionDuration, Duration(0), AnimationOptionCurveEaseOut,
                                  [&] { view->setTransform(AffineTransform::identity()); });
    }
    controller->beginAppearanceTransition(true, animated);

    // The closure holds both controllers, keeping them alive until the transition ends.
    afterTransition(animated, [presenter, controller, completion = std::move(completion)] {
        presenter->m_presentationBusy = false;
        // A full-screen presentation takes the presenter's view out of the window until it
        // is dismissed, so nothing under it can be found or tapped.
        if (presenter->m_presented == controller && presenter->m_view)
            presenter->m_view->removeFromSuperview();
        presenter->endAppearanceTransition();
        controller->endAppearanceTransition();
        if (completion) completion();
    });
}

void ViewController::dismissViewControllerAnimated(bool animated, Completion completion) {
    auto root = rootAncestor();
    // The root dismisses what it presents, or else its presenter does: if A presents B, B's
    // dismiss call makes A the target.
    auto target = root->m_presented ? root : root->m_presenting.lock();
    if (!target || !target->m_presented) return;
    if (target->m_presentationBusy) {
        debugLog("Warning: Attempt to dismiss from " + describe(target.get()) +
                 " while a presentation or dismiss is in progress");
        return;
    }
    std::vector<std::shared_ptr<ViewController>> chain;
    // Collects every stacked screen: A presenting B presenting C gives [B, C], with C on top.
    for (auto c = target->m_presented; c; c = c->m_presented)
        chain.push_back(c);
    auto top = chain.back();
    target->m_presentationBusy = true;

    // The screen underneath is back in the window first: the leaving one may move towards it.
    if (auto targetView = target->m_view; targetView && !targetView->superviewPtr() && top->m_view) {
        if (auto container = top->m_view->superview()) container->insertSubviewBelow(targetView, top->m_view);
    }
    top->beginAppearanceTransition(false, animated);
    target->beginAppearanceTransition(true, animated);
    // The top screen slides down out of sight (the ones between go at once).
    auto topView = top->presentsItself() ? nullptr : top->m_view;
    if (animated && topView) {
        // The slide distance is the superview's height, or the view's own height if it is
        // detached.
        double height =
            topView->superviewPtr() ? topView->superviewPtr()->bounds().height : topView->bounds().height;
        View::animateWithDuration(transitionDuration, Duration(0), AnimationOptionCurveEaseIn,
                                  [&] { topView->setTransform(AffineTransform::translation(0, height)); });
    }

    afterTransition(
        animated, [target, chain = std::move(chain), topView, completion = std::move(completion)] {
            // The transform is reset so the view, if shown again, does not start offset.
            if (topView)
                View::performWithoutAnimation([&] { topView->setTransform(AffineTransform::identity()); });
            for (auto& c : chain)
                if (c->m_view) c->m_view->removeFromSuperview();
            // Only the top screen and the target receive appearance calls; screens in between get
            // none.
            chain.back()->endAppearanceTransition();
            target->endAppearanceTransition();
            // The presentation links are cleared after the callbacks, so viewDidDisappear can
            // still see them.
            for (auto& c : chain) {
                c->m_presenting.reset();
                c->m_presented.reset();
            }
            target->m_presented.reset();
            target->m_presentationBusy = false;
            if (completion) completion();
        });
}

// ---- appearance ----

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    if (appearing) {
        // A screen already on screen gets no second viewWillAppear; view() makes sure the view is
        // loaded first.
        if (isOnScreen()) return;
        view();
        m_appearance = Appearance::appearing;
        m_transitionAnimated = animated;
        viewWillAppear(animated);
    } else {
        if (!isOnScreen()) return;
        m_appearance = Appearance::disappearing;
        m_transitionAnimated = animated;
        viewWillDisappear(animated);
    }
    // Children hear the same transition after their parent.
    for (auto& child : childrenForAppearance())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
    // Only a pending begin is completed, with the animated flag that begin stored; an unmatched
    // end returns without touching children.
    if (m_appearance == Appearance::appearing) {
        m_appearance = Appearance::appeared;
        viewDidAppear(m_transitionAnimated);
    } else if (m_appearance == Appearance::disappearing) {
        m_appearance = Appearance::disappeared;
        viewDidDisappear(m_transitionAnimated);
    } else {
        return;
    }
    for (auto& child : childrenForAppearance())
        child->endAppearanceTransition();
}

std::vector<std::shared_ptr<ViewController>> ViewController::childrenForAppearance() const {
    std::vector<std::shared_ptr<ViewController>> shown;
    // Only children whose view sits inside this controller's view take part.
    for (auto& child : m_children)
        if (m_view && child->m_view && child->m_view->isDescendantOfView(m_view.get()))
            shown.push_back(child);
    return shown;
}

namespace {

// When the latest slide ends, on the steady clock (nanoseconds).
std::atomic<std::int64_t> g_slidesEnd{0};

// The steady clock never goes back, so end times stay comparable.
std::int64_t steadyNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

void ViewController::slideBegins() {
    const std::int64_t end =
        steadyNow() + std::chrono::duration_cast<std::chrono::nanoseconds>(transitionDuration).count();
    // The stored end only moves later: with 5 s stored and a new 4 s end, nothing changes. A
    // failed compare_exchange_weak reloads was, and the loop stops once another thread stored a
    // later end.
    std::int64_t was = g_slidesEnd.load();
    while (was < end && !g_slidesEnd.compare_exchange_weak(was, end)) {
    }
}

double ViewController::slidesLeft() {
    // Seconds left, never negative: 250 000 000 ns left gives 0.25.
    return std::max<std::int64_t>(0, g_slidesEnd.load() - steadyNow()) * 1e-9;
}

void ViewController::afterTransition(bool animated, std::function<void()> finish) {
    // Animated, finish is posted after transitionDuration; otherwise it runs before the caller
    // returns.
    if (animated) {
        // The slide's clock starts now, after the incoming screen was laid out.
        slideBegins();
        RunLoop::main().postAfterDetached(transitionDuration, std::move(finish));
    } else {
        finish();
    }
}

std::shared_ptr<Responder> ViewController::nextResponder() const {
    // Without a view, or with a view outside any hierarchy, the chain ends here.
    return m_view ? std::static_pointer_cast<Responder>(m_view->superview()) : nullptr;
}

} // namespace platform
