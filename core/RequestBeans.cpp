#include "core/RequestBeans.h"

#include "core/KZQRule.h"

#include <limits>

namespace vuvar {

ReqCommunityId::ReqCommunityId() {
    // The stored identifier is 64-bit; the bean's field is 32-bit as the server reads it.
    auto id = KZQRule::communityId();
    if (id > std::numeric_limits<std::int32_t>::max() || id < std::numeric_limits<std::int32_t>::min())
        id = 0;
    communityId = static_cast<std::int32_t>(id);
}

} // namespace vuvar
