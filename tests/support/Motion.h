#pragma once
// Letting what moves on screen arrive, on the manual clock: view animations and scrolling motion
// (a fling, a bounce, a page turning) run frame by frame until nothing moves any more.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/FrameClock.h"
#include "platform/ui/View.h"

namespace support {

inline bool somethingMoves() {
    return platform::View::animationsInFlight() || platform::FrameClock::anyRunning();
}

// Advances the clock a frame at a time while something moves; false when it still moves after
// `limit` of clock time.
[[nodiscard]] inline bool letMotionFinish(platform::Duration limit = platform::Duration(10)) {
    auto& loop = platform::RunLoop::main();
    const double until = loop.clock().uptime() + limit.count();
    while (somethingMoves()) {
        if (loop.clock().uptime() >= until) return false;
        loop.advance(platform::FrameClock::frameInterval());
    }
    return true;
}

} // namespace support
