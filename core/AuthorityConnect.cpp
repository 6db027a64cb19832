#include "core/AuthorityConnect.h"

#include "platform/foundation/RunLoop.h"

namespace vuvar {

double AuthorityConnect::timestamp() const {
    return platform::RunLoop::main().clock().now() - local_server_delta;
}

bool AuthorityConnect::isExpired() const {
    return expire_time > 0 && timestamp() >= expire_time;
}

void AuthorityConnect::setTimestamp(double serverTime) {
    local_server_delta = platform::RunLoop::main().clock().now() - serverTime;
}

} // namespace vuvar
