#include "core/PageTargets.h"

namespace vuvar {

PageTargets& PageTargets::shared() {
    // Built on the first call and kept until the program ends.
    static PageTargets targets;
    return targets;
}

} // namespace vuvar
