#include "app/KZQTabRootViewController.h"

namespace vuvar {

std::shared_ptr<KZQTabRootViewController> KZQTabRootViewController::create(const std::string& title) {
    auto screen = platform::make<KZQTabRootViewController>();
    screen->setTitle(title);
    return screen;
}

void KZQTabRootViewController::viewDidLoad() {
    KZQPlainViewController::viewDidLoad();
    setNaviBarTitle(title());
    // A root has nowhere to go back to.
    setNaviBarLeftBtn(nullptr);
}

} // namespace vuvar
