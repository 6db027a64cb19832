/*
 * Builds the app's navigation stack. create makes one with an optional root, and the constructor
 * sets the app-wide bar appearance once. Each push onto a stack that already holds a screen hides
 * the tab bar for the pushed screen.
 */
#include "core/KZQNavigationController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/gfx/Image.h"
#include "platform/ui/NavigationBar.h"
#include "uikit/PictureNames.h"
#include "uikit/UIColorCommon.h"

namespace vuvar {

std::shared_ptr<KZQNavigationController>
KZQNavigationController::create(std::shared_ptr<platform::ViewController> root) {
    auto navigation = platform::make<KZQNavigationController>();
    // A null root leaves the stack empty, so the first screen pushed later becomes its root and
    // keeps the tab bar.
    if (root) navigation->initWithRootViewController(std::move(root));
    return navigation;
}

KZQNavigationController::KZQNavigationController(platform::CreateKey key) : NavigationController(key) {
    styleSystemBars();
}

void KZQNavigationController::styleSystemBars() {
    // Being static, the once makes only the first construction set the appearance; later stacks
    // skip the block.
    static platform::Once once;
    once.call([] {
        auto& bars = platform::NavigationBar::appearance();
        bars.tintColor = UIColorCommon::colorForDefaultColor();
        // A one-by-one white image serves as the bar background.
        bars.backgroundImage = platform::Image::withColor(platform::Color::white(), {1, 1});
        bars.titleTextAttributes.color = platform::Color::fromHex(0x333333);
        bars.titleTextAttributes.font = platform::Font::boldSystem(17);
        bars.barButtonTitleAttributes.color = UIColorCommon::colorForDefaultColor();
        bars.barButtonTitleAttributes.font = platform::Font::system(13);
        bars.backButtonBackgroundImage = platform::Image::named(Pictures::kBack);
        bars.backButtonBackgroundLeftCap = 30;
        bars.backButtonTitleHidden = true;
    });
}

void KZQNavigationController::pushViewController(std::shared_ptr<platform::ViewController> controller,
                                                 bool animated) {
    // The check on the stack's emptiness runs before the push, so a root pushed onto an empty
    // stack keeps its bottom bar.
    if (controller && !viewControllers().empty()) controller->setHidesBottomBarWhenPushed(true);
    NavigationController::pushViewController(std::move(controller), animated);
}

} // namespace vuvar
