#include "core/AuthorityConnect.h"

#include "platform/foundation/RunLoop.h"

namespace vuvar {

double AuthorityConnect::timestamp() const {
    return platform::RunLoop::main().clock().now() - local_server_delta;
}

void AuthorityConnect::setTimestamp(double serverTime) {
    local_server_delta = platform::RunLoop::main().clock().now() - serverTime;
}

} // namespace vuvar
