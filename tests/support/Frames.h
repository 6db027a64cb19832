#pragma once
// The window drawn as the window host draws it, on the manual clock: a display frame at a time,
// tasks that ran make the whole window new, and the redraw scheduler says what is drawn.
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/RedrawScheduler.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <vector>

namespace support {

class FrameCounter {
  public:
    static constexpr double kFrame = 1.0 / 60;

    // The picture on the display now: what the window shows when the counting starts.
    FrameCounter(platform::Window& window, platform::ManualClock& clock) : m_window(window), m_clock(clock) {
        (void)m_redraw.takeArea(m_window);
    }

    // Runs `seconds` of the clock a frame at a time; the areas drawn (screen points), one a picture.
    std::vector<platform::Rect> run(double seconds) {
        std::vector<platform::Rect> areas;
        const long frames = std::lround(seconds / kFrame);
        for (long i = 0; i < frames; ++i) {
            m_clock.setUptime(m_clock.uptime() + kFrame);
            if (platform::RunLoop::main().runUntilIdle() > 0) m_redraw.setNeedsDisplay();
            if (auto area = m_redraw.takeArea(m_window)) areas.push_back(*area);
        }
        return areas;
    }

    // The same without the pictures that only show the status bar's clock turning to the next minute.
    std::vector<platform::Rect> runIgnoringTheClock(double seconds) {
        std::vector<platform::Rect> areas = run(seconds);
        std::erase_if(areas, [](const platform::Rect& area) {
            return area.y == 0 && area.height == platform::StatusBar::kHeight;
        });
        return areas;
    }

    platform::RedrawScheduler& scheduler() { return m_redraw; }

  private:
    platform::Window& m_window;
    platform::ManualClock& m_clock;
    platform::RedrawScheduler m_redraw;
};

} // namespace support
