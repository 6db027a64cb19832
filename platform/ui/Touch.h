#pragma once
// One finger on the screen. Positions are kept in window coordinates; locationInView converts.
#include "platform/gfx/Geometry.h"

#include <memory>

namespace platform {

class View;

struct Touch {
    enum class Phase { began, moved, stationary, ended, cancelled };

    Phase phase = Phase::began;
    Point windowLocation;         // where the finger is now, in the window's coordinates
    Point previousWindowLocation; // where it was at the previous event
    int tapCount = 1;             // 2 for the second tap of a quick double tap
    double timestamp = 0;         // RunLoop clock uptime, seconds
    std::weak_ptr<View> view;     // the view the touch began in (hit-tested)

    // The location in a view's own (bounds) coordinates; nullptr gives window coordinates.
    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;
};

} // namespace platform
