#pragma once
// A screen that shows off the spring animation on a button: each tap makes it pulse between
// 100 by 100 and 300 by 300 points.
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace vuvar {

class TestViewController : public platform::ViewController {
  public:
    using platform::ViewController::ViewController;
    static std::shared_ptr<TestViewController> create();

    void viewDidLoad() override;
    const std::shared_ptr<platform::Button>& button() const { return m_button; }

  private:
    void changeSize();

    std::shared_ptr<platform::Button> m_button;
};

} // namespace vuvar
