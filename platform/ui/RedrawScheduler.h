#pragma once
// When a window's picture on the display has to be drawn again, and which part of it. The picture
// stays right until something changes what it shows:
//  - input was handled or tasks ran (anything in the window may have changed): the whole window;
//  - a view of the window's visible tree moves (an animation, a busy picture turning): where it
//    was at the last picture and where it is now, frame after frame until it rests;
//  - the status bar's clock shows another minute: the status bar.
// What moves outside the window, or in a part of its tree nobody sees (hidden, transparent,
// taken out of the window), draws nothing, and neither does a still window.
// The host looks at the window (takeArea) on the app's frames (FrameClock), at most once a frame,
// and sleeps between looks until input, a task or the scheduler's next look (nextLook): the next
// frame while pictures are wanted, and once a minute for a still window's clock.
#include "platform/gfx/Geometry.h"

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class View;
class Window;

class RedrawScheduler {
  public:
    // Busy pictures turn at this rate; moving views are drawn at the display's.
    static constexpr double kBusyPictureInterval = 1.0 / 30;

    // Anything in the window may have changed: the next picture is drawn whole.
    void setNeedsDisplay() { m_whole = true; }
    bool needsDisplay() const { return m_whole; }

    // The part of the screen (in points) to draw now, or nothing when the picture shown is still
    // right; once it is answered the scheduler takes it as drawn. Call it once a display frame at
    // most (it looks at the RunLoop clock).
    std::optional<Rect> takeArea(Window& window);

    // Whether something visible moved or turned at the last look: the host then comes back at the
    // display's rate rather than waiting for input.
    bool isMoving() const { return !m_moving.empty() || m_sawBusyPicture; }

    // Whether a picture is wanted at the next frame: something waits to be drawn, moves or turns.
    bool wantsFrames() const;
    // Whether the display's first frame after the last look has come (RunLoop clock): the host
    // looks only then.
    bool isFrameDue() const;
    // The display's first frame after the last look (RunLoop clock uptime): a picture drawn at a
    // look is shown then.
    double nextFrameAt() const { return m_nextFrame; }
    // When the host has to look again though no input comes and no task runs (RunLoop clock
    // uptime): the display's first frame after the last look while pictures are wanted (maybe
    // past: at once); for a still window whose status bar shows, just after its clock turns to the
    // next minute; nothing when only input or a task can change the picture.
    std::optional<double> nextLook(const Window& window) const;

    // Where a view and everything it draws lands on the screen now (points), cut by the clipping
    // of the views around it; empty when it is not drawn (hidden, transparent, out of a window).
    static Rect drawnArea(const View& view);

  private:
    bool m_whole = true;
    // The display's first frame after the last look.
    double m_nextFrame = -std::numeric_limits<double>::infinity();
    std::vector<std::weak_ptr<View>> m_moving; // what moved at the last picture
    Rect m_movingArea;                         // and where it was drawn
    double m_lastBusyPicture = -1;
    bool m_sawBusyPicture = false;
    std::string m_statusBarTime;
};

} // namespace platform
