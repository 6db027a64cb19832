/*
 * Reads the server's clock as the phone's clock minus the offset fixed when the key arrived, and
 * tests the key's expiry against that clock.
 */
#include "core/AuthorityConnect.h"

#include "platform/foundation/RunLoop.h"

namespace vuvar {

double AuthorityConnect::timestamp() const {
    return platform::RunLoop::main().clock().now() - local_server_delta;
}

double AuthorityConnect::currentTime() {
    return platform::RunLoop::main().clock().now();
}

std::optional<double> AuthorityConnect::expiresAt() const {
    if (!(expire_time > 0)) return std::nullopt;
    // With issued_at 1000, an expire_time of 7200 is after it and is used as is, while an
    // expire_time of 600 is a lifetime that ends at 1600.
    return expire_time > issued_at ? expire_time : issued_at + expire_time;
}

bool AuthorityConnect::isExpired() const {
    const auto end = expiresAt();
    return end && timestamp() >= *end;
}

void AuthorityConnect::setTimestamp(double serverTime) {
    local_server_delta = currentTime() - serverTime;
    issued_at = serverTime;
}

} // namespace vuvar
