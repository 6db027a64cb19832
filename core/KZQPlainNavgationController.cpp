/*
 * A navigation stack that keeps the platform bar hidden, hides the bottom bar for every screen
 * pushed above the root, and lets screens turn the interactive swipe back on or off.
 */
#include "core/KZQPlainNavgationController.h"

#include "platform/ui/GestureRecognizer.h"

namespace vuvar {

std::shared_ptr<KZQPlainNavgationController>
KZQPlainNavgationController::create(std::shared_ptr<platform::ViewController> root) {
    auto navigation = platform::make<KZQPlainNavgationController>();
    // The bar is hidden before the root is installed, so the root never shows the platform bar.
    navigation->setNavigationBarHidden(true);
    // With no root the stack starts empty, and the first screen pushed onto it keeps the bottom
    // bar.
    if (root) navigation->initWithRootViewController(std::move(root));
    return navigation;
}

void KZQPlainNavgationController::viewDidLoad() {
    NavigationController::viewDidLoad();
    // The screens draw their own bar.
    setNavigationBarHidden(true);
}

void KZQPlainNavgationController::pushViewController(std::shared_ptr<platform::ViewController> controller,
                                                     bool animated) {
    // Only a push onto a non-empty stack hides the bottom bar, so the root or first screen keeps
    // it.
    if (controller && !viewControllers().empty()) controller->setHidesBottomBarWhenPushed(true);
    NavigationController::pushViewController(std::move(controller), animated);
}

void KZQPlainNavgationController::setNavigationCanDragBack(bool canDragBack) {
    interactivePopGestureRecognizer().setEnabled(canDragBack);
}

} // namespace vuvar
