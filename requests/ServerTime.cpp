#include "requests/ServerTime.h"

#include "uikit/DateHelper.h"

#include <cmath>
#include <cstdio>

namespace vuvar {

std::string ServerTime::text(double milliseconds, int timeType) {
    if (!std::isfinite(milliseconds)) milliseconds = 0;
    // DateHelper reads a timestamp text of more than 11 characters as milliseconds and a shorter
    // one as seconds: a time near the epoch goes as whole seconds (the patterns stop at minutes).
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", std::floor(milliseconds));
    if (std::string(text).size() <= 11)
        std::snprintf(text, sizeof text, "%.0f", std::floor(milliseconds / 1000));
    return DateHelper::dateByTimestamp(text, timeType);
}

} // namespace vuvar
