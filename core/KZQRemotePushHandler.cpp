/*
 * Wraps a notification landing in a navigation stack whose root is the landing's base screen, with
 * the platform bar hidden. Going back from the first opened page dismisses the whole stack instead
 * of showing the empty root.
 */
#include "core/KZQRemotePushHandler.h"

#include "core/KZQRemotePushBaseViewController.h"

namespace vuvar {

std::shared_ptr<KZQRemotePushHandler> KZQRemotePushHandler::create(const RemotePushModel& model) {
    auto handler = platform::make<KZQRemotePushHandler>();
    handler->setNavigationBarHidden(true);
    // The root is kept in a member as well as on the stack.
    handler->m_baseViewController = KZQRemotePushBaseViewController::create(model);
    handler->initWithRootViewController(handler->m_baseViewController);
    return handler;
}

std::shared_ptr<platform::ViewController> KZQRemotePushHandler::popViewControllerAnimated(bool animated) {
    // Above two screens a pop goes back as usual. At two or fewer, for example the root plus the
    // opened page, the landing is dismissed and the top screen is returned as the popped one.
    if (viewControllers().size() > 2) return KZQPlainNavgationController::popViewControllerAnimated(animated);
    // Back from the target: the landing under it has nothing to show.
    auto top = topViewController();
    dismissViewControllerAnimated(true);
    return top;
}

} // namespace vuvar
