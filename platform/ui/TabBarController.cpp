/*
 * Manages a list of child controllers, a lazily built tab bar that mirrors their items, and the
 * index of the selected child. setViewControllers drops nulls and repeats, moves children in and
 * out, and keeps the previous selection if it survives. select swaps the visible child view and
 * sends the appearance calls. Bar taps arrive at tabBarDidSelectIndex, which lets the delegate
 * veto them. layoutChildViews keeps the bar at the bottom and sizes the child above it, or full
 * height when a controller in the selected navigation stack hides the bar.
 */
#include "platform/ui/TabBarController.h"

#include "platform/foundation/Lifetime.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace platform {

std::shared_ptr<TabBarController> TabBarController::create() {
    return platform::make<TabBarController>();
}

TabBarController::TabBarController(CreateKey key) : ViewController(key) {}

TabBarController::~TabBarController() = default;

// The animated flag is ignored.
void TabBarController::setViewControllers(Controllers controllers, bool) {
    auto previous = selectedViewController();
    Controllers old = std::move(m_controllers);
    m_controllers.clear();
    // Null entries and repeats are dropped in order; [A, null, B, A] becomes [A, B].
    for (auto& controller : controllers)
        if (controller &&
            std::find(m_controllers.begin(), m_controllers.end(), controller) == m_controllers.end())
            m_controllers.push_back(controller);

    auto keep = std::find(m_controllers.begin(), m_controllers.end(), previous);
    // The new index is the previous child's new position if it is still listed, otherwise 0. It is
    // -1 when the list is empty.
    int index = m_controllers.empty()         ? -1
                : keep != m_controllers.end() ? static_cast<int>(keep - m_controllers.begin())
                                              : 0;
    auto next = index < 0 ? nullptr : m_controllers[static_cast<std::size_t>(index)];
    // The outgoing child's view is removed only when it is a direct subview of this view. Because
    // m_selected is reset below, select will not find it to remove a second time.
    if (previous != next && previous) {
        previous->beginAppearanceTransition(false, false);
        if (auto view = previous->viewIfLoaded(); view && view->superviewPtr() == viewIfLoaded().get())
            view->removeFromSuperview();
        previous->endAppearanceTransition();
    }
    // Children that are no longer listed leave. Listed children that already have this controller
    // as parent are not added again.
    for (auto& controller : old)
        if (std::find(m_controllers.begin(), m_controllers.end(), controller) == m_controllers.end())
            controller->removeFromParentViewController();
    for (auto& controller : m_controllers)
        if (controller->parentViewController().get() != this) {
            addChildViewController(controller);
            controller->didMoveToParentViewController(shared_from_this());
        }
    // Reset to -1 so the rebuilt bar starts with no selection. An unchanged child only regains its
    // index, since its view is already in place; otherwise select installs the new one.
    m_selected = -1;
    tabBarItemsChanged();
    if (index >= 0) {
        if (previous == next)
            m_selected = index;
        else
            select(index);
    }
    tabBar().setSelectedIndex(m_selected);
    updateTabBarVisibility();
}

std::shared_ptr<ViewController> TabBarController::selectedViewController() const {
    if (m_selected < 0 || m_selected >= static_cast<int>(m_controllers.size())) return nullptr;
    return m_controllers[static_cast<std::size_t>(m_selected)];
}

void TabBarController::setSelectedIndex(int index) {
    // Out-of-range indices and the current selection are ignored.
    if (index < 0 || index >= static_cast<int>(m_controllers.size()) || index == m_selected) return;
    select(index);
}

void TabBarController::setSelectedViewController(const std::shared_ptr<ViewController>& controller) {
    auto it = std::find(m_controllers.begin(), m_controllers.end(), controller);
    if (it != m_controllers.end()) setSelectedIndex(static_cast<int>(it - m_controllers.begin()));
}

void TabBarController::select(int index) {
    auto from = selectedViewController();
    auto to = m_controllers[static_cast<std::size_t>(index)];
    m_selected = index;
    tabBar().setSelectedIndex(index);
    // Before the view loads, only the index changes; viewDidLoad later installs the selected
    // child's view.
    if (!isViewLoaded()) return;
    if (from) from->beginAppearanceTransition(false, false);
    auto view = viewIfLoaded();
    auto toView = to->view();
    // The child is inserted below the bar so the bar stays on top.
    view->insertSubviewBelow(toView, m_tabBar);
    updateTabBarVisibility();
    layoutChildViews();
    // The appearing transition starts only while this controller is on screen.
    if (isOnScreen()) to->beginAppearanceTransition(true, false);
    if (from)
        if (auto fromView = from->viewIfLoaded(); fromView && fromView->superviewPtr() == view.get())
            fromView->removeFromSuperview();
    if (from) from->endAppearanceTransition();
    to->endAppearanceTransition();
}

void TabBarController::tabBarDidSelectIndex(int index) {
    if (index < 0 || index >= static_cast<int>(m_controllers.size())) return;
    auto controller = m_controllers[static_cast<std::size_t>(index)];
    auto delegate = m_delegate.lock();
    // On a veto, the current selection is re-applied to the bar and nothing else changes.
    if (delegate && !delegate->tabBarController_shouldSelectViewController(*this, *controller)) {
        tabBar().setSelectedIndex(m_selected);
        return;
    }
    // Tapping the already selected tab pops a navigation child back to its root instead of
    // reselecting it.
    if (index == m_selected) {
        if (auto navigation = std::dynamic_pointer_cast<NavigationController>(controller))
            navigation->popToRootViewControllerAnimated(true);
    } else {
        select(index);
    }
    if (delegate) delegate->tabBarController_didSelectViewController(*this, *controller);
}

TabBar& TabBarController::tabBar() {
    if (!m_tabBar) {
        m_tabBar = TabBar::create();
        m_tabBar->setSelectAction(platform::weakCall(this, &TabBarController::tabBarDidSelectIndex));
        // Controllers set before the bar existed get their items into it here.
        tabBarItemsChanged();
    }
    return *m_tabBar;
}

bool TabBarController::tabBarShouldHide() const {
    auto navigation = std::dynamic_pointer_cast<NavigationController>(selectedViewController());
    if (!navigation) return false;
    const auto& stack = navigation->viewControllers();
    // Any controller in the stack that asks to hide the bar hides it, not only the top one.
    return std::any_of(stack.begin(), stack.end(),
                       [](const auto& controller) { return controller->hidesBottomBarWhenPushed(); });
}

void TabBarController::updateTabBarVisibility() {
    bool hide = tabBarShouldHide();
    // When visibility already matches, nothing is laid out again.
    if (tabBar().isHidden() == hide) return;
    m_tabBar->setHidden(hide);
    layoutChildViews();
}

void TabBarController::tabBarItemsChanged() {
    if (!m_tabBar) return;
    std::vector<std::shared_ptr<TabBarItem>> items;
    for (auto& controller : m_controllers)
        items.push_back(controller->tabBarItem());
    m_tabBar->setItems(std::move(items));
    m_tabBar->setSelectedIndex(m_selected);
}

void TabBarController::loadView() {
    auto view = View::create(Screen::main().bounds());
    view->setBackgroundColor(Color::white());
    setView(view);
}

void TabBarController::viewDidLoad() {
    viewIfLoaded()->addSubview(tabBar().shared_from_this());
    if (auto selected = selectedViewController())
        viewIfLoaded()->insertSubviewBelow(selected->view(), m_tabBar);
    m_tabBar->setHidden(tabBarShouldHide());
    layoutChildViews();
}

std::vector<std::shared_ptr<ViewController>> TabBarController::childrenForAppearance() const {
    auto selected = selectedViewController();
    // Appearance calls go to the selected child only while its view is inside this view.
    if (selected && isViewLoaded() && selected->viewIfLoaded() &&
        selected->viewIfLoaded()->superviewPtr() == viewIfLoaded().get())
        return {selected};
    return {};
}

void TabBarController::layoutChildViews() {
    auto view = viewIfLoaded();
    if (!view) return;
    Rect bounds = view->bounds();
    auto& bar = tabBar();
    bar.setFrame({0, bounds.height - TabBar::kHeight, bounds.width, TabBar::kHeight});
    view->bringSubviewToFront(m_tabBar);
    Rect content = bounds;
    // A visible bar takes 49 points from the child, so a 667-tall view leaves 618. A hidden bar
    // leaves the full height, and the result never drops below zero.
    if (!bar.isHidden()) content.height = std::max(0.0, bounds.height - TabBar::kHeight);
    if (auto selected = selectedViewController())
        if (auto child = selected->viewIfLoaded(); child && child->superviewPtr() == view.get()) {
            child->setAutoresizingMask(AutoresizingFlexibleSize);
            child->setFrame(content);
        }
}

} // namespace platform
