/*
 * Gives each plain screen a bar of its own. The constructor keeps the content out from under the
 * top edge, and viewDidLoad makes the bar, links it back to this screen and adds it to the root
 * view. Each appearance brings the bar forward and sets the default status bar style. The shortcut
 * methods forward to the bar and do nothing until viewDidLoad or setPlainNavigationBar has
 * supplied one.
 */
#include "core/KZQPlainViewController.h"

#include "core/KZQPlainNavgationController.h"
#include "platform/ui/Application.h"
#include "uikit/UIColorCommon.h"

namespace vuvar {

std::shared_ptr<KZQPlainViewController> KZQPlainViewController::create() {
    return platform::make<KZQPlainViewController>();
}

KZQPlainViewController::KZQPlainViewController(platform::CreateKey key) : KZQBaseViewController(key) {
    // The content does not extend under opaque bars, nor under the top one.
    setExtendedLayoutIncludesOpaqueBars(false);
    setEdgesForExtendedLayout(RectEdgeLeft | RectEdgeBottom | RectEdgeRight);
}

void KZQPlainViewController::viewDidLoad() {
    KZQBaseViewController::viewDidLoad();
    const auto size = KZQPlainNavigationBar::barSize();
    // The bar spans the device's width, not this view's width.
    m_plainNavigationBar = KZQPlainNavigationBar::create({0, 0, size.width, size.height});
    // The bar holds this screen weakly, and its back button reaches the navigation stack through
    // that link.
    m_plainNavigationBar->setParentViewController(shared_from_this());
    view()->addSubview(m_plainNavigationBar);
    view()->setBackgroundColor(UIColorCommon::colorForR_G_B_A(247, 247, 247, 1));
}

void KZQPlainViewController::viewWillAppear(bool animated) {
    KZQBaseViewController::viewWillAppear(animated);
    // A hidden bar is not moved, so a screen that hid the bar keeps its own subview order.
    if (m_plainNavigationBar && !m_plainNavigationBar->isHidden())
        view()->bringSubviewToFront(m_plainNavigationBar);
    // The style is set again in viewDidAppear, so the default style holds even if something
    // changed it between the two calls.
    platform::Application::shared().setStatusBarStyle(platform::StatusBarStyle::defaultStyle);
}

void KZQPlainViewController::viewDidAppear(bool animated) {
    KZQBaseViewController::viewDidAppear(animated);
    platform::Application::shared().setStatusBarStyle(platform::StatusBarStyle::defaultStyle);
}

void KZQPlainViewController::bringNaviBarToTopmost() {
    if (m_plainNavigationBar) view()->bringSubviewToFront(m_plainNavigationBar);
}

void KZQPlainViewController::hideNaviBar(bool hidden) {
    if (m_plainNavigationBar) m_plainNavigationBar->setHidden(hidden);
}

void KZQPlainViewController::setNaviBarTitle(const std::string& title) {
    if (m_plainNavigationBar) m_plainNavigationBar->setTitle(title);
}

void KZQPlainViewController::setNaviBarLeftBtn(std::shared_ptr<platform::Button> button) {
    if (m_plainNavigationBar) m_plainNavigationBar->setLeftBtn(std::move(button));
}

void KZQPlainViewController::setNaviBarRightBtn(std::shared_ptr<platform::Button> button) {
    if (m_plainNavigationBar) m_plainNavigationBar->setRightBtn(std::move(button));
}

void KZQPlainViewController::naviBarAddCoverView(const std::shared_ptr<platform::View>& view) {
    // Cover views added through the screen always fade in.
    if (view && m_plainNavigationBar) m_plainNavigationBar->showCoverView(view, true);
}

void KZQPlainViewController::naviBarAddCoverViewOnTitleView(const std::shared_ptr<platform::View>& view) {
    if (view && m_plainNavigationBar) m_plainNavigationBar->showCoverViewOnTitleView(view);
}

void KZQPlainViewController::naviBarRemoveCoverView(const std::shared_ptr<platform::View>& view) {
    // A null view still reaches the bar, which then just shows its items again.
    if (m_plainNavigationBar) m_plainNavigationBar->hideCoverView(view);
}

void KZQPlainViewController::navigationCanDragBack(bool canDragBack) {
    // Only a KZQPlainNavgationController has the switch, so on any other stack, or with none, the
    // call does nothing.
    if (auto navigation = std::dynamic_pointer_cast<KZQPlainNavgationController>(navigationController()))
        navigation->setNavigationCanDragBack(canDragBack);
}

} // namespace vuvar
