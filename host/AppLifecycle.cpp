/*
 * Walks the application from its current state to `target` one step per loop pass, calling the
 * hook that belongs to each step. It calls willResignActive and willEnterForeground before a step,
 * and didBecomeActive and didEnterBackground after one.
 */
#include "host/AppLifecycle.h"

namespace vuvar {

using platform::ApplicationState;

namespace {

void call(const std::function<void()>& hook) {
    if (hook) hook();
}

} // namespace

void moveApplicationTo(ApplicationState target, const AppHooks& hooks, platform::Application& app) {
    while (app.applicationState() != target) {
        switch (app.applicationState()) {
        case ApplicationState::active:
            call(hooks.willResignActive);
            app.setApplicationState(ApplicationState::inactive);
            break;
        case ApplicationState::inactive:
            // Inactive is the only state with two ways out, so the target picks the branch. Going
            // from background to active passes through inactive first.
            if (target == ApplicationState::active) {
                app.setApplicationState(ApplicationState::active);
                call(hooks.didBecomeActive);
            } else {
                app.setApplicationState(ApplicationState::background);
                call(hooks.didEnterBackground);
            }
            break;
        case ApplicationState::background:
            call(hooks.willEnterForeground);
            app.setApplicationState(ApplicationState::inactive);
            break;
        }
    }
}

} // namespace vuvar
