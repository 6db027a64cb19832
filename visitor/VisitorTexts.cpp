#include "visitor/VisitorTexts.h"

#include <cmath>

namespace vuvar::visitor {

std::int64_t integerValue(std::optional<double> number) {
    if (!number || !std::isfinite(*number)) return 0;
    // Beyond what an integer holds the value is simply out of every table.
    if (std::fabs(*number) > 9e18) return -1;
    return static_cast<std::int64_t>(*number);
}

} // namespace vuvar::visitor
