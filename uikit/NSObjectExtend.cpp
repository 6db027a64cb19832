/*
 * Formats a pointer with printf's %p into a buffer large enough for it.
 */
#include "uikit/NSObjectExtend.h"

#include <cstdio>

namespace vuvar {

std::string NSObjectExtend::address(const void* object) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", object);
    return text;
}

} // namespace vuvar
