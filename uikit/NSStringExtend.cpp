/*
 * Reads a text's leading number through the platform's doubleValue.
 */
#include "uikit/NSStringExtend.h"

#include "platform/foundation/Strings.h"

namespace vuvar {

double NSStringExtend::date(std::string_view text) {
    return platform::doubleValue(text);
}

} // namespace vuvar
