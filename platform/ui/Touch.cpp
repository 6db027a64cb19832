/*
 * Converts a touch's stored window positions into a view's bounds coordinates; a null view gets
 * them unchanged.
 */
#include "platform/ui/Touch.h"

#include "platform/ui/View.h"

namespace platform {

Point Touch::locationInView(const View* v) const {
    if (!v) return windowLocation;
    return v->convertPointFromView(windowLocation, nullptr);
}

Point Touch::previousLocationInView(const View* v) const {
    if (!v) return previousWindowLocation;
    return v->convertPointFromView(previousWindowLocation, nullptr);
}

} // namespace platform
