#pragma once
// For the visitor screens that use the platform's navigation bar on a stack whose bar is hidden
// (the app's own bar screens hide it): the bar shows while the screen does and is hidden again
// when it leaves, as it was.
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

namespace vuvar {

class SystemBarShown {
  public:
    // In viewWillAppear.
    void show(platform::ViewController& screen, bool animated) {
        if (auto navigation = screen.navigationController()) {
            m_wasHidden = navigation->isNavigationBarHidden();
            navigation->setNavigationBarHidden(false, animated);
        }
    }
    // In viewWillDisappear.
    void restore(platform::ViewController& screen, bool animated) {
        if (auto navigation = screen.navigationController(); navigation && m_wasHidden)
            navigation->setNavigationBarHidden(true, animated);
    }

  private:
    bool m_wasHidden = false;
};

} // namespace vuvar
