#pragma once
// The base of most screens with a title bar: the base screen's request handling plus the app's own
// navigation bar (KZQPlainNavigationBar) at the top of the root view, instead of the platform's.
#include "core/KZQBaseViewController.h"
#include "core/KZQPlainNavigationBar.h"

#include <memory>
#include <string>

namespace vuvar {

class KZQPlainViewController : public KZQBaseViewController {
  public:
    static std::shared_ptr<KZQPlainViewController> create();
    KZQPlainViewController(platform::CreateKey);

    // Makes the bar at (0, 0) with the bar's size and adds it to the root view (#F7F7F7).
    void viewDidLoad() override;
    // The bar in front of every other subview; dark status bar content.
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    const std::shared_ptr<KZQPlainNavigationBar>& plainNavigationBar() const { return m_plainNavigationBar; }
    void setPlainNavigationBar(std::shared_ptr<KZQPlainNavigationBar> bar) {
        m_plainNavigationBar = std::move(bar);
    }

    // Shortcuts to the bar (each does nothing while there is no bar).
    void bringNaviBarToTopmost();
    void hideNaviBar(bool hidden);
    void setNaviBarTitle(const std::string& title);
    void setNaviBarLeftBtn(std::shared_ptr<platform::Button> button);
    void setNaviBarRightBtn(std::shared_ptr<platform::Button> button);
    void naviBarAddCoverView(const std::shared_ptr<platform::View>& view);
    void naviBarAddCoverViewOnTitleView(const std::shared_ptr<platform::View>& view);
    void naviBarRemoveCoverView(const std::shared_ptr<platform::View>& view);
    // The edge swipe back of the screen's navigation stack on or off.
    void navigationCanDragBack(bool canDragBack);

  private:
    std::shared_ptr<KZQPlainNavigationBar> m_plainNavigationBar;
};

} // namespace vuvar
