#pragma once
// The navigation stack of the tabs: the platform's bar stays hidden (its screens draw their own
// bar), and every screen pushed above the root hides the tab bar while it is shown.
#include "platform/ui/NavigationController.h"

#include <memory>

namespace vuvar {

class KZQPlainNavgationController : public platform::NavigationController {
  public:
    using platform::NavigationController::NavigationController;
    static std::shared_ptr<KZQPlainNavgationController>
    create(std::shared_ptr<platform::ViewController> root = nullptr);

    void viewDidLoad() override;
    void pushViewController(std::shared_ptr<platform::ViewController> controller, bool animated) override;
    // The edge swipe back on or off.
    void setNavigationCanDragBack(bool canDragBack);
};

} // namespace vuvar
