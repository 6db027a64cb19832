#pragma once
// Screens side by side behind a tab bar at the bottom: the selected one fills the area above the
// bar (all of the view while the bar is hidden). Switching tabs runs the appearance callbacks of
// the two screens at once. The bar hides while the selected navigation stack holds a screen that
// hides the bottom bar when pushed.
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace platform {

class TabBar;
class TabBarController;

class TabBarControllerDelegate {
  public:
    virtual ~TabBarControllerDelegate() = default;
    virtual bool tabBarController_shouldSelectViewController(TabBarController&, ViewController&) {
        return true;
    }
    virtual void tabBarController_didSelectViewController(TabBarController&, ViewController&) {}
};

class TabBarController : public ViewController {
  public:
    using Controllers = std::vector<std::shared_ptr<ViewController>>;

    static std::shared_ptr<TabBarController> create();
    TabBarController(CreateKey);
    ~TabBarController() override;

    const Controllers& viewControllers() const { return m_controllers; }
    // Keeps the selection when its screen stays (the first tab otherwise).
    void setViewControllers(Controllers controllers, bool animated = false);
    // -1 while there are no tabs.
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    std::shared_ptr<ViewController> selectedViewController() const;
    void setSelectedViewController(const std::shared_ptr<ViewController>& controller);

    TabBar& tabBar();
    void setDelegate(std::weak_ptr<TabBarControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<TabBarControllerDelegate> delegate() const { return m_delegate.lock(); }

    // What a tap on a tab does: asks the delegate, selects (a tap on the selected navigation
    // stack pops it to its root), tells the delegate.
    void tabBarDidSelectIndex(int index);
    // Called by the navigation stacks when their screens change, and by screens whose tab item
    // was replaced.
    void updateTabBarVisibility();
    void tabBarItemsChanged();

    void loadView() override;
    void viewDidLoad() override;

  protected:
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;
    void layoutChildViews() override;

  private:
    void select(int index);
    bool tabBarShouldHide() const;

    Controllers m_controllers;
    int m_selected = -1;
    std::shared_ptr<TabBar> m_tabBar;
    std::weak_ptr<TabBarControllerDelegate> m_delegate;
};

} // namespace platform
