#pragma once
// The landing of an opened notification: a navigation stack (the platform's bar hidden) presented
// modally over whatever screen is on top. Its root, KZQRemotePushBaseViewController, pushes the
// notification's target at once; going back from that target closes the whole landing in one step,
// so the empty root is never shown.
#include "core/KZQPlainNavgationController.h"
#include "core/RemotePushModel.h"

#include <memory>

namespace vuvar {

class KZQRemotePushBaseViewController;

class KZQRemotePushHandler : public KZQPlainNavgationController {
  public:
    // initWithPushModel: the landing screen for the model as the stack's root. The caller presents
    // the stack modally, animated.
    static std::shared_ptr<KZQRemotePushHandler> create(const RemotePushModel& model);
    using KZQPlainNavgationController::KZQPlainNavgationController;

    const std::shared_ptr<KZQRemotePushBaseViewController>& baseViewController() const {
        return m_baseViewController;
    }

    // Pops as usual only while more than the landing and its target are on the stack; with two
    // or fewer the whole landing is dismissed, animated, and the top screen is returned.
    std::shared_ptr<platform::ViewController> popViewControllerAnimated(bool animated) override;

  private:
    std::shared_ptr<KZQRemotePushBaseViewController> m_baseViewController;
};

} // namespace vuvar
