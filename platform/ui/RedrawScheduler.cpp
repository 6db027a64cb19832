#include "platform/ui/RedrawScheduler.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Device.h"
#include "platform/ui/FrameClock.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

bool isDrawnAtAll(const View& view) {
    return !view.isHidden() && view.presentationAlpha() >= 0.01;
}

// A rectangle of the view's bounds coordinates in its superview's, as the renderer places it.
Rect toSuperview(const View& view, const Rect& r) {
    const Rect f = view.presentationFrame(), b = view.presentationBounds();
    const AffineTransform t = view.presentationTransform();
    return {f.x + (r.x - b.x) * t.sx, f.y + (r.y - b.y) * t.sy, r.width * t.sx, r.height * t.sy};
}

// What the view and its subviews draw, in its superview's coordinates.
Rect subtreeArea(const View& view) {
    if (!isDrawnAtAll(view)) return {};
    const AffineTransform t = view.presentationTransform();
    if (t.sx == 0 || t.sy == 0) return {};
    Rect inside = view.presentationBounds();
    // A view that clips draws nothing outside its bounds, whatever its subviews hold.
    if (!view.clipsToBounds())
        for (const auto& sub : view.subviews())
            inside = inside.unionWith(subtreeArea(*sub));
    return toSuperview(view, inside);
}

// A busy picture turns by itself: its frames change without anything else happening.
bool isBusyPicture(const View& view) {
    auto* picture = dynamic_cast<const ImageView*>(&view);
    return picture && (picture->isAnimating() || (picture->image() && picture->image()->isAnimated()));
}

struct Movers {
    bool takeBusyPictures = false;
    bool sawBusyPicture = false;
    std::vector<std::shared_ptr<View>> views;
    // Busy pictures stay where they are: only their place is drawn, when their turn is due.
    std::vector<std::shared_ptr<View>> busyPictures;
};

// The views of the visible tree that move or change by themselves. A view that moves takes what it
// holds along, so its subviews need no look of their own.
void findMovers(View& view, Movers& movers) {
    if (!isDrawnAtAll(view)) return;
    if (view.isAnimating()) {
        movers.views.push_back(view.shared_from_this());
        return;
    }
    if (isBusyPicture(view)) {
        movers.sawBusyPicture = true;
        if (movers.takeBusyPictures) movers.busyPictures.push_back(view.shared_from_this());
    }
    for (const auto& sub : view.subviews())
        findMovers(*sub, movers);
}

} // namespace

Rect RedrawScheduler::drawnArea(const View& view) {
    Rect area = subtreeArea(view);
    const View* v = &view;
    for (const View* up = view.superviewPtr(); up && !area.isEmpty(); v = up, up = up->superviewPtr()) {
        if (!isDrawnAtAll(*up)) return {};
        if (up->clipsToBounds()) area = area.intersection(up->presentationBounds());
        area = toSuperview(*up, area);
    }
    // Only a window's tree reaches the screen.
    if (!dynamic_cast<const Window*>(v)) return {};
    return area;
}

bool RedrawScheduler::wantsFrames() const {
    return m_whole || isMoving() || View::animationsInFlight();
}

bool RedrawScheduler::isFrameDue() const {
    return FrameClock::frameAt(RunLoop::main().clock().uptime()) >= m_nextFrame;
}

std::optional<double> RedrawScheduler::nextLook(const Window& window) const {
    if (wantsFrames()) return m_nextFrame;
    if (window.isHidden() || Screen::main().statusBarHidden()) return std::nullopt;
    const Clock& clock = RunLoop::main().clock();
    const double wall = clock.now();
    // A clock set to another time shows it at the next frame.
    if (StatusBar::timeText(wall) != m_statusBarTime) return std::max(clock.uptime(), m_nextFrame);
    // The turn of the minute on the wall clock, on the uptime the host waits by; a moment after it
    // rather than a rounding error before.
    constexpr double kAfterTheTurn = 0.001;
    return clock.uptime() + (std::floor(wall / 60) + 1) * 60 - wall + kAfterTheTurn;
}

std::optional<Rect> RedrawScheduler::takeArea(Window& window) {
    const Clock& clock = RunLoop::main().clock();
    const double now = clock.uptime();
    m_nextFrame = FrameClock::frameAfter(now);
    const Rect screen = Screen::main().bounds();
    Rect area;

    // What moved at the last picture is drawn where it rests now, and cleared where it was.
    // (Half a millisecond early is on time: display frames do not fall on its multiples exactly.)
    const bool busyDue = m_lastBusyPicture < 0 || now - m_lastBusyPicture >= kBusyPictureInterval - 0.0005;
    if (m_whole || !m_moving.empty() || View::animationsInFlight() || (m_sawBusyPicture && busyDue)) {
        area = m_movingArea;
        for (const auto& weak : m_moving)
            if (auto view = weak.lock()) area = area.unionWith(drawnArea(*view));
        Movers movers;
        movers.takeBusyPictures = busyDue;
        window.layoutIfNeeded();
        findMovers(window, movers);
        m_sawBusyPicture = movers.sawBusyPicture;
        m_moving.clear();
        m_movingArea = {};
        for (const auto& view : movers.views) {
            const Rect drawn = drawnArea(*view).intersection(screen);
            if (drawn.isEmpty()) continue;
            m_moving.push_back(view);
            m_movingArea = m_movingArea.unionWith(drawn);
        }
        area = area.unionWith(m_movingArea);
        for (const auto& picture : movers.busyPictures)
            area = area.unionWith(drawnArea(*picture));
        if (!movers.busyPictures.empty()) m_lastBusyPicture = now;
    }

    // The clock in the status bar shows minutes.
    if (!window.isHidden() && !Screen::main().statusBarHidden()) {
        std::string time = StatusBar::timeText(clock.now());
        if (time != m_statusBarTime) {
            area = area.unionWith({screen.x, screen.y, screen.width, StatusBar::kHeight});
            m_statusBarTime = std::move(time);
        }
    }

    if (m_whole) area = screen;
    m_whole = false;
    area = area.intersection(screen);
    if (area.isEmpty()) return std::nullopt;
    return area;
}

} // namespace platform
