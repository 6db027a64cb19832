#pragma once
// The phone's status bar over the top 20 points of the screen: signal and Wi-Fi marks on the
// left, the time of the platform clock (the device's time zone) in the middle, the battery on the
// right; dark on light screens (the default style) or white (light content). It is drawn over the
// window by the Renderer, not a view: it takes no touches and shows no text to find. Hidden while
// the application hides it.
#include "platform/gfx/Canvas.h"
#include "platform/ui/Application.h"

#include <string>

namespace platform {

class StatusBar {
  public:
    static constexpr double kHeight = 20;

    // The time shown for a wall time (seconds since 1970): "9:41", "14:05".
    static std::string timeText(double wallTime);
    // Draws the bar into `frame` (the screen's top strip).
    static void draw(Canvas& canvas, const Rect& frame, StatusBarStyle style, double wallTime);
};

} // namespace platform
