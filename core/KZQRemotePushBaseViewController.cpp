/*
 * Turns a notification model into a screen opened on the landing's stack. viewDidLoad opens a web
 * page or a routed native page, depending on the model's command. Each viewDidAppear schedules a
 * check that dismisses the landing when nothing stands above this root. The pending check is held
 * in a member field.
 */
#include "core/KZQRemotePushBaseViewController.h"

#include "core/ConfFuncsModel.h"
#include "core/PageTargets.h"
#include "platform/foundation/Lifetime.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"

namespace vuvar {

std::shared_ptr<KZQRemotePushBaseViewController>
KZQRemotePushBaseViewController::create(const RemotePushModel& model) {
    auto screen = platform::make<KZQRemotePushBaseViewController>();
    screen->m_model = model;
    return screen;
}

void KZQRemotePushBaseViewController::viewDidLoad() {
    KZQBaseViewController::viewDidLoad();
    if (m_model.cmd == RemotePushModel::kWebPage) {
        auto& webPage = PageTargets::shared().plainWebView;
        // The web page factory is optional. Without it nothing opens, and the later close check
        // dismisses the landing.
        if (!webPage) {
            platform::debugLog(
                "KZQPlainWebViewController is not in this build yet; the notification opens nothing");
            return;
        }
        auto navigation = navigationController();
        // Pushed without animation. A null page or a missing stack pushes nothing.
        if (auto page = webPage(m_model.url, kWebPageTitle); page && navigation)
            navigation->pushViewController(page, false);
        return;
    }
    // A native-page command with an empty page code opens nothing, just like an unknown command.
    if (m_model.cmd == RemotePushModel::kNativePage && !m_model.bid.empty()) {
        ConfFuncsModel funcs;
        funcs.linkPageCode = m_model.bid;
        funcs.params = m_model.params;
        // The page code and the notification's params go through the base screen's router.
        pushByFuncsModel(funcs);
    }
    // Any other command opens nothing: the check after it has been shown closes the landing.
}

void KZQRemotePushBaseViewController::viewDidAppear(bool animated) {
    KZQBaseViewController::viewDidAppear(animated);
    // A new appearance starts the wait afresh: what was opened from the screen has been closed.
    m_closeCheck =
        platform::RunLoop::main().postAfter(kCloseCheckDelay, [this] { closeWhenNothingOpened(); });
}

void KZQRemotePushBaseViewController::closeWhenNothingOpened() {
    auto navigation = navigationController();
    // Two or more screens means something was pushed above this root, so the landing stays.
    if (navigation && navigation->viewControllers().size() >= 2) return;
    backItemAction();
}

void KZQRemotePushBaseViewController::backItemAction() {
    dismissViewControllerAnimated(true);
}

} // namespace vuvar
