/*
 * Runs the sign-out reset under a main-thread assertion, because it writes to the shared session
 * and the store's single instance.
 */
#include "core/SessionReset.h"

#include "core/KZQRule.h"
#include "core/RunSession.h"
#include "platform/foundation/RunLoop.h"

namespace vuvar {

void resetSignedInSession() {
    platform::assertMainThread("resetSignedInSession");
    RunSession::shared().setAccessToken(std::nullopt);
    KZQRule::instanceSingleton().resetSignedInState();
    KZQRule::instanceSingleton().dropHomeState();
}

} // namespace vuvar
