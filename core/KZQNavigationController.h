#pragma once
// A navigation stack with the system bar, styled the app's way: every screen pushed above the
// root hides the tab bar, and on first use all system bars of the app take the app's colours,
// fonts and back button.
#include "platform/ui/NavigationController.h"

#include <memory>

namespace vuvar {

class KZQNavigationController : public platform::NavigationController {
  public:
    static std::shared_ptr<KZQNavigationController>
    create(std::shared_ptr<platform::ViewController> root = nullptr);
    KZQNavigationController(platform::CreateKey);

    void pushViewController(std::shared_ptr<platform::ViewController> controller, bool animated) override;
    // Styles the app's system bars; runs once, when the class is first used.
    static void styleSystemBars();
};

} // namespace vuvar
