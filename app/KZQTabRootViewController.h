#pragma once
// A tab's root screen that shows only the tab's title on its bar, until the tab's own screen
// takes its place.
#include "core/KZQPlainViewController.h"

#include <memory>
#include <string>

namespace vuvar {

class KZQTabRootViewController : public KZQPlainViewController {
  public:
    using KZQPlainViewController::KZQPlainViewController;
    static std::shared_ptr<KZQTabRootViewController> create(const std::string& title);

    void viewDidLoad() override;
};

} // namespace vuvar
