// The window's root screen. Replacing it is instant: the screen on top of the old root's chain
// (the old root itself, or what it presents) hears viewWillDisappear, the new root loads and
// hears viewWillAppear, the old views leave the window, then viewDidDisappear and viewDidAppear.
// The old root is dropped with everything it shows, so nothing of it survives unless someone
// else keeps it.
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform {

std::shared_ptr<ViewController> Window::rootViewController() const {
    return m_rootViewController;
}

void Window::setRootViewController(std::shared_ptr<ViewController> vc) {
    if (vc == m_rootViewController) return;
    auto old = std::move(m_rootViewController);
    m_rootViewController = vc;

    // The old root and the chain of screens it presents, bottom first.
    std::vector<std::shared_ptr<ViewController>> oldChain;
    for (auto c = old; c; c = c->presentedViewController())
        oldChain.push_back(c);

    if (!oldChain.empty()) oldChain.back()->beginAppearanceTransition(false, false);
    if (vc) {
        auto view = vc->view();
        view->setFrame(bounds());
        view->setAutoresizingMask(AutoresizingFlexibleSize);
        insertSubview(view, 0);
    }
    for (auto& c : oldChain)
        if (auto view = c->viewIfLoaded(); view && view->superviewPtr() == this) view->removeFromSuperview();
    if (vc) vc->beginAppearanceTransition(true, false);
    if (!oldChain.empty()) oldChain.back()->endAppearanceTransition();
    if (vc) vc->endAppearanceTransition();
    setNeedsLayout();
}

} // namespace platform
