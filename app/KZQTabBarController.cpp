/*
 * Builds the four tabs once the view loads. It makes the four root screens, kept strongly as
 * members, wraps each in its own navigation controller and gives each root a tab item from kTabs.
 * It also sets the accent tint, installs the stacks and selects tab 0. The order of roots matches
 * kTabs.
 */
#include "app/KZQTabBarController.h"

#include "core/KZQPlainNavgationController.h"
#include "home/FindViewController.h"
#include "home/FrontPageViewController.h"
#include "home/StewardViewController.h"
#include "mine/MineMainViewController.h"
#include "platform/ui/Application.h"
#include "platform/ui/TabBar.h"
#include "uikit/KzqUI.h"
#include "uikit/UIColorCommon.h"

namespace vuvar {

std::shared_ptr<KZQTabBarController> KZQTabBarController::create() {
    return platform::make<KZQTabBarController>();
}

void KZQTabBarController::viewDidLoad() {
    TabBarController::viewDidLoad();
    setControllers();
}

void KZQTabBarController::viewWillAppear(bool animated) {
    TabBarController::viewWillAppear(animated);
    platform::Application::shared().setStatusBarHidden(false);
}

void KZQTabBarController::setControllers() {
    m_frontpageVC = FrontPageViewController::create();
    m_stewardVC = StewardViewController::create();
    m_findVC = FindViewController::create();
    m_mineVC = MineMainViewController::create();

    // The stacks follow kTabs order, so selected index 0 is the first tab.
    Controllers stacks;
    for (const auto& root : {m_frontpageVC, m_stewardVC, m_findVC, m_mineVC})
        stacks.push_back(KZQPlainNavgationController::create(root));

    // The tint and items are set before the controllers are installed.
    setMainTabBarTextAttribute();
    setAllControllerTabBarItemAttribute();
    setViewControllers(std::move(stacks));
    setSelectedIndex(0);
}

void KZQTabBarController::setAllControllerTabBarItemAttribute() {
    const std::shared_ptr<platform::ViewController> roots[] = {m_frontpageVC, m_stewardVC, m_findVC,
                                                               m_mineVC};
    // roots[i] is paired with kTabs[i], so this order has to match setControllers.
    for (int i = 0; i < 4; ++i)
        setControllerTabBarItemAttribute(roots[i], kTabs[i].title, kTabs[i].image, kTabs[i].selectImage,
                                         kTabs[i].tag);
}

void KZQTabBarController::setControllerTabBarItemAttribute(
    const std::shared_ptr<platform::ViewController>& controller, const std::string& title,
    const std::string& image, const std::string& selectImage, int tag) {
    // A missing root gets no item.
    if (!controller) return;
    // Both images are made in original rendering, so the bar's tint does not recolour them.
    auto item = platform::TabBarItem::create(title, KzqUI::imageWithRenderingModeAlwaysOriginal(image),
                                             KzqUI::imageWithRenderingModeAlwaysOriginal(selectImage), tag);
    item->setImagesAlwaysOriginal(true);
    controller->setTabBarItem(std::move(item));
}

void KZQTabBarController::setMainTabBarTextAttribute() {
    // The appearance value reaches tab bars made from now on.
    platform::TabBar::appearance().tintColor = UIColorCommon::colorForDefaultColor();
    // This bar was made before the appearance changed.
    tabBar().setTintColor(UIColorCommon::colorForDefaultColor());
}

void KZQTabBarController::setTabBarItemTextAttribute(platform::TabBarItem& item, platform::Color normalColor,
                                                     platform::Color selectedColor) {
    item.setTitleTextAttributes({platform::Font::boldSystem(11), normalColor}, false);
    item.setTitleTextAttributes({platform::Font::boldSystem(11), selectedColor}, true);
}

} // namespace vuvar
