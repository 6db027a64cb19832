/*
 * Scrolls by moving the bounds origin. The pan recogniser drives beginDragging, dragBy and
 * endDragging. On release, endDragging turns the finger's speed into a Motion of per-axis segments
 * (exponential slowdown, critically damped spring, or ease-out curve), which a FrameClock steps
 * through stepMotion until the last segment ends. Every offset change goes through
 * setContentOffset, which reports it to the subclass, the refresh controls and the delegate, and
 * cancels a running motion unless stepMotion itself is the caller. Zooming scales the delegate's
 * view by a transform and resizes the content to match, keeping a chosen point fixed.
 */
#include "platform/ui/ScrollView.h"

#include "platform/foundation/Lifetime.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AnimationTiming.h"
#include "platform/ui/FrameClock.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/RefreshHeader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// Speed lost per second in a fling: v(t) = v0 e^(-kt).
const double kDecay = -std::log(ScrollView::kDecelerationRate) * 1000;
// Stiffness of the spring that brings content back to an edge (a critically damped spring
// settles in about 0.6 s).
constexpr double kSpring = 12;
// Motion ends once it is this close to where it goes.
constexpr double kRestDistance = 0.5;
// A finger faster than this (points per second) turns the page in its direction.
constexpr double kPageFlickSpeed = 250;
// Seconds of the ease-out curve that carries a paging or delegate-chosen release to its target.
constexpr double kPageDuration = 0.3;
// Used both as the length of the view animation and as the delay before the end callbacks of
// animated scrolls and zooms.
constexpr double kScrollAnimationDuration = 0.3;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// One stretch of motion along one axis from time t0.
struct Segment {
    // decelerate follows v0 e^(-kt), spring is a critically damped return to `to`, and curve eases
    // out from `from` to `to`.
    enum class Kind { decelerate, spring, curve } kind = Kind::curve;
    double t0 = 0;
    double from = 0;
    double velocity = 0; // points per second at t0
    double to = 0;       // the curve's and the spring's end, the fling's natural end
    double end = 0;      // time the segment is over
    double position(double t) const {
        // Times before t0 evaluate at the start. At or after `end` the segment sits exactly at
        // `to`, which hides the last sub-point distance the decelerate and spring formulas never
        // close.
        double tau = std::max(0.0, t - t0);
        if (t >= end) return to;
        switch (kind) {
        case Kind::decelerate:
            // Integral of the speed v0 e^(-k tau), approaching from + v0/k.
            return from + velocity / kDecay * (1 - std::exp(-kDecay * tau));
        case Kind::spring: {
            double x0 = from - to;
            // Critically damped solution around `to`, where x0 is the starting displacement.
            return to + (x0 + (velocity + kSpring * x0) * tau) * std::exp(-kSpring * tau);
        }
        case Kind::curve: {
            AnimationTiming timing;
            timing.curve = AnimationCurve::easeOut;
            return from + (to - from) * timing.progress(tau, end - t0);
        }
        }
        return to;
    }
};

Segment spring(double t0, double from, double velocity, double to) {
    // The end starts infinite and becomes one step after the last moment, within 10 s, at which
    // the displacement is still at least kRestDistance.
    Segment s{Segment::Kind::spring, t0, from, velocity, to, kInfinity};
    // A critically damped spring crosses its end at most once: find when it stays close.
    double last = t0;
    // Scanned in 1 ms steps rather than solved, because the displacement may pass zero once, and
    // what matters is the last time it is still large.
    for (double tau = 0.001; tau < 10; tau += 0.001) {
        double x0 = from - to;
        double x = (x0 + (velocity + kSpring * x0) * tau) * std::exp(-kSpring * tau);
        if (std::abs(x) >= kRestDistance) last = t0 + tau;
    }
    s.end = last + 0.001;
    // Already at rest: closer than half a point and slower than kRestDistance*kSpring (6 pt/s), so
    // the segment ends at once.
    if (std::abs(from - to) < kRestDistance && std::abs(velocity) < kRestDistance * kSpring) s.end = t0;
    return s;
}

Segment curve(double t0, double from, double to, double duration) {
    // Zero length when from equals to, so a motion that goes nowhere ends immediately.
    return {Segment::Kind::curve, t0, from, 0, to, from == to ? t0 : t0 + duration};
}

} // namespace

// The content's motion after the finger lifts, one list of segments per axis.
struct ScrollView::Motion {
    // Index 0 is x and 1 is y; an empty list leaves that axis where it is.
    std::array<std::vector<Segment>, 2> axes;
    // Latest end over both axes, or 0 when both are empty, which makes stepMotion finish on its
    // first frame.
    double end() const {
        double e = 0;
        for (const auto& axis : axes)
            if (!axis.empty()) e = std::max(e, axis.back().end);
        return e;
    }
    static double position(const std::vector<Segment>& axis, double t, double current) {
        if (axis.empty()) return current;
        // Segments are in time order, and the last one that has started decides the position, so a
        // spring queued after a fling takes over at its t0. Before the first segment starts, its
        // starting point is used.
        for (auto it = axis.rbegin(); it != axis.rend(); ++it)
            if (t >= it->t0) return it->position(t);
        return axis.front().from;
    }
};

namespace {

// A fling along one axis from `from` at `velocity` inside [lo, hi]: it slows down, and where it
// would leave the content it runs past the edge and springs back (or stops there without bounces).
std::vector<Segment> fling(double t0, double from, double velocity, double lo, double hi, bool bounces) {
    // Released while stretched past an edge: no slowdown, just a spring back to that edge with the
    // release speed, or an instant move there without bounces.
    if (from < lo || from > hi) {
        double edge = from < lo ? lo : hi;
        if (!bounces) return {curve(t0, from, edge, 0)};
        return {spring(t0, from, velocity, edge)};
    }
    // Total travel of the slowdown; under half a point, no motion is made.
    double distance = velocity / kDecay;
    double natural = from + distance;
    if (std::abs(distance) < kRestDistance) return {};
    // When the remaining distance is below the rest distance.
    double stop = std::log(std::abs(velocity) / (kDecay * kRestDistance)) / kDecay;
    Segment slow{Segment::Kind::decelerate, t0, from, velocity, natural, t0 + stop};
    if (natural >= lo && natural <= hi) return {slow};
    double edge = natural < lo ? lo : hi;
    // The moment it reaches the edge, and its speed there.
    double reach = -std::log(1 - (edge - from) * kDecay / velocity) / kDecay;
    double speed = velocity * std::exp(-kDecay * reach);
    slow.to = edge;
    slow.end = t0 + reach;
    // Without bounces the content stops at the edge at time `reach`. Otherwise a spring that
    // starts at the edge with the remaining speed carries it past and back.
    if (!bounces) return {slow};
    return {slow, spring(t0 + reach, edge, speed, edge)};
}

} // namespace

double ScrollView::decelerationDistance(double velocity) {
    // k is about 2.002 per second, so a 1000 pt/s fling travels about 500 points.
    return velocity / kDecay;
}

std::shared_ptr<ScrollView> ScrollView::create(const Rect& frame) {
    return platform::make<ScrollView>(frame);
}

ScrollView::ScrollView(CreateKey key, const Rect& frame) : View(key, frame) {
    setClipsToBounds(true);
    // The handler finds its scroll view through the recogniser's view, so it holds no pointer.
    // dragBy applies each translation to the drag's start offset.
    m_pan = PanGestureRecognizer::create([](GestureRecognizer& g) {
        auto* self = dynamic_cast<ScrollView*>(g.view());
        if (!self) return;
        auto& pan = static_cast<PanGestureRecognizer&>(g);
        switch (g.state()) {
        case GestureRecognizer::State::began:
            self->beginDragging();
            self->dragBy(pan.translationInView(nullptr));
            break;
        case GestureRecognizer::State::changed:
            self->dragBy(pan.translationInView(nullptr));
            break;
        case GestureRecognizer::State::ended:
        // A cancelled pan releases like an ended one, so the content still flings or settles.
        case GestureRecognizer::State::cancelled:
            self->endDragging();
            break;
        default:
            break;
        }
    });
    // Only a drag this view can follow starts it; otherwise an enclosing scroll view gets it.
    m_pan->setShouldBeginHook([](GestureRecognizer& g) {
        auto* self = dynamic_cast<ScrollView*>(g.view());
        if (!self || !self->m_scrollEnabled) return false;
        // The dominant direction of the raw translation picks the axis. The drag starts only if
        // this view can scroll along it, counting alwaysBounce.
        Point t = static_cast<PanGestureRecognizer&>(g).rawTranslation();
        Point lo = self->minimumContentOffset(), hi = self->maximumContentOffset();
        bool horizontal = hi.x > lo.x || self->m_alwaysBounceHorizontal;
        bool vertical = hi.y > lo.y || self->m_alwaysBounceVertical;
        return std::abs(t.x) > std::abs(t.y) ? horizontal : vertical;
    });
    addGestureRecognizer(m_pan);
}

ScrollView::~ScrollView() {
    // The clock's callback holds only a weak pointer, but the clock is stopped so it does not keep
    // ticking for a view that is gone.
    if (m_frameClock) m_frameClock->stop();
}

void ScrollView::setContentSize(Size size) {
    if (size == m_contentSize) return;
    m_contentSize = size;
    for (auto* c : refreshControls())
        c->scrollViewContentSizeDidChange();
    setNeedsLayout();
}

void ScrollView::setContentOffset(Point offset) {
    Rect b = bounds();
    // An unchanged offset sends no didScroll.
    if (b.origin() == offset) return;
    // The app placing the content stops its motion.
    if (m_motion && !m_steppingMotion) stopDecelerating();
    setBounds({offset.x, offset.y, b.width, b.height});
    setNeedsLayout();
    didScroll();
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    if (!animated) return setContentOffset(offset);
    stopDecelerating();
    // The offset is set inside the animation block, so the model value changes at once and only
    // the drawing moves. The end callback is a separate RunLoop task after the same duration.
    View::animateWithDuration(Duration(kScrollAnimationDuration), Duration(0), AnimationOptionCurveEaseInOut,
                              [this, offset] { setContentOffset(offset); });
    m_scrollAnimationTask = RunLoop::main().postAfter(Duration(kScrollAnimationDuration), [this] {
        m_scrollAnimationTask.reset();
        if (auto d = delegate()) d->scrollViewDidEndScrollingAnimation(*this);
    });
}

void ScrollView::setContentInset(EdgeInsets inset) {
    m_contentInset = inset;
    setNeedsLayout();
}

Point ScrollView::minimumContentOffset() const {
    // The inset lets the content rest before its origin: a top inset of 64 allows offset.y down to
    // -64.
    return {-m_contentInset.left, -m_contentInset.top};
}

Point ScrollView::maximumContentOffset() const {
    Point lo = minimumContentOffset();
    Rect b = bounds();
    // The maximum never drops below the minimum, so content smaller than the bounds cannot scroll.
    // Content height 1000 with bounds height 600 and no insets gives a maximum of 400.
    return {std::max(lo.x, m_contentSize.width + m_contentInset.right - b.width),
            std::max(lo.y, m_contentSize.height + m_contentInset.bottom - b.height)};
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    Rect b = bounds();
    Point o = b.origin();
    // Each axis first brings the rect's far edge into view, then its near edge, so a rect larger
    // than the bounds ends with its near edge at the top or left.
    if (rect.maxX() > b.maxX()) o.x = rect.maxX() - b.width;
    if (rect.minX() < o.x) o.x = rect.minX();
    if (rect.maxY() > b.maxY()) o.y = rect.maxY() - b.height;
    if (rect.minY() < o.y) o.y = rect.minY();
    Point lo = minimumContentOffset(), hi = maximumContentOffset();
    o = {std::clamp(o.x, lo.x, hi.x), std::clamp(o.y, lo.y, hi.y)};
    if (o != b.origin()) setContentOffset(o, animated);
}

void ScrollView::boundsSizeDidChange(Size) {
    setNeedsLayout();
}

void ScrollView::didScroll() {
    // Held so a callee that drops the last reference does not destroy this view in the middle of
    // the call; the same lock appears in the other entry points.
    auto keep = weak_from_this().lock();
    contentOffsetDidChange();
    for (auto* c : refreshControls())
        c->scrollViewDidScroll();
    // Order: the subclass first, then the refresh controls, then the delegate.
    if (auto d = delegate()) d->scrollViewDidScroll(*this);
}

std::vector<RefreshControl*> ScrollView::refreshControls() const {
    std::vector<RefreshControl*> list;
    if (m_header) list.push_back(m_header.get());
    if (m_footer) list.push_back(m_footer.get());
    return list;
}

void ScrollView::setRefreshHeader(std::shared_ptr<RefreshHeader> header) {
    if (m_header) m_header->removeFromSuperview();
    m_header = std::move(header);
    if (!m_header) return;
    // Inserted at index 0, behind the other subviews, and only then told it is attached.
    insertSubview(m_header, 0);
    static_cast<RefreshControl*>(m_header.get())->attached();
}

void ScrollView::setRefreshFooter(std::shared_ptr<RefreshFooter> footer) {
    if (m_footer) {
        static_cast<RefreshControl*>(m_footer.get())->detached();
        m_footer->removeFromSuperview();
    }
    m_footer = std::move(footer);
    if (!m_footer) return;
    insertSubview(m_footer, 0);
    static_cast<RefreshControl*>(m_footer.get())->attached();
}

// ---- zooming ----

std::shared_ptr<View> ScrollView::zoomingView() {
    auto d = delegate();
    auto view = d ? d->viewForZoomingInScrollView(*this) : nullptr;
    // The delegate's view counts only while it is a direct subview; otherwise every zoom call does
    // nothing.
    return view && view->superviewPtr() == this ? view : nullptr;
}

void ScrollView::applyZoom(View& view, double scale, Point offset) {
    auto keep = weak_from_this().lock();
    m_zoomScale = scale;
    view.setTransform(AffineTransform::scale(scale, scale));
    Size size{view.bounds().width * scale, view.bounds().height * scale};
    // Placing the center at half the scaled size puts the view's scaled frame at the content
    // origin. Bounds 200x100 at scale 2 give content 400x200 and center (200,100).
    view.setCenter({size.width / 2, size.height / 2});
    setContentSize(size);
    Point lo = minimumContentOffset(), hi = maximumContentOffset();
    // The clamp uses the content size set just above, so this must follow setContentSize.
    setContentOffset({std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)});
    if (auto d = delegate()) d->scrollViewDidZoom(*this);
    setNeedsLayout();
}

void ScrollView::endZooming(bool animated) {
    // Replaces any pending end left by an earlier animated zoom.
    m_zoomAnimationTask.reset();
    auto finish = [](ScrollView& self) {
        self.m_zooming = false;
        auto view = self.zoomingView();
        if (auto d = self.delegate()) d->scrollViewDidEndZooming(self, view.get(), self.m_zoomScale);
    };
    if (!animated) return finish(*this);
    m_zoomAnimationTask = RunLoop::main().postAfter(Duration(kScrollAnimationDuration), [this, finish] {
        m_zoomAnimationTask.reset();
        finish(*this);
    });
}

void ScrollView::setZoomScale(double scale, bool animated) {
    auto view = zoomingView();
    if (!view) return;
    // The upper bound never falls below the minimum, so a maximum set under the minimum pins the
    // scale at the minimum.
    scale = std::clamp(scale, m_minimumZoomScale, std::max(m_minimumZoomScale, m_maximumZoomScale));
    if (scale == m_zoomScale) return;
    // The point at the middle of the view stays where it is.
    Rect b = bounds();
    double ratio = scale / m_zoomScale;
    Point middle{b.x + b.width / 2, b.y + b.height / 2};
    // The visible middle moves to middle*ratio, and subtracting half the bounds keeps it centred.
    // Going from zoom 1 to 2 with bounds (0,0,100,100), the middle (50,50) becomes (100,100), so
    // the offset is (50,50).
    Point offset{middle.x * ratio - b.width / 2, middle.y * ratio - b.height / 2};
    if (!animated) return applyZoom(*view, scale, offset);
    m_zooming = true;
    if (auto d = delegate()) d->scrollViewWillBeginZooming(*this, view.get());
    // The end state is applied at once inside the animation. Only the drawing lags, and endZooming
    // reports the end 0.3 s later.
    View::animateWithDuration(Duration(kScrollAnimationDuration), [&] { applyZoom(*view, scale, offset); });
    endZooming(true);
}

void ScrollView::zoomToRect(const Rect& rect, bool animated) {
    auto view = zoomingView();
    if (!view || rect.width <= 0 || rect.height <= 0) return;
    Rect b = bounds();
    // The smaller ratio makes the whole rect fit: bounds 300x200 and a rect 100x100 give scale 2.
    double scale = std::min(b.width / rect.width, b.height / rect.height);
    scale = std::clamp(scale, m_minimumZoomScale, std::max(m_minimumZoomScale, m_maximumZoomScale));
    // The rectangle's middle comes to the middle of the view, as far as the content allows.
    Point middle{(rect.x + rect.width / 2) * scale, (rect.y + rect.height / 2) * scale};
    m_zooming = true;
    if (auto d = delegate()) d->scrollViewWillBeginZooming(*this, view.get());
    Point offset{middle.x - b.width / 2, middle.y - b.height / 2};
    if (animated)
        View::animateWithDuration(Duration(kScrollAnimationDuration),
                                  [&] { applyZoom(*view, scale, offset); });
    else
        applyZoom(*view, scale, offset);
    endZooming(animated);
}

void ScrollView::pinch(double factor, Point center) {
    auto view = zoomingView();
    if (!view || factor <= 0) return;
    auto keep = weak_from_this().lock();
    double scale = std::clamp(m_zoomScale * factor, m_minimumZoomScale,
                              std::max(m_minimumZoomScale, m_maximumZoomScale));
    // The content under the fingers stays under them.
    Rect b = bounds();
    double ratio = scale / m_zoomScale;
    // center - b.x is where the point shows on screen, and center*ratio is where that content
    // lands after the zoom. Zoom 1 to 2 with center.x 150 and b.x 100 gives an offset of 300 - 50
    // = 250.
    Point offset{center.x * ratio - (center.x - b.x), center.y * ratio - (center.y - b.y)};
    m_zooming = true;
    if (auto d = delegate()) d->scrollViewWillBeginZooming(*this, view.get());
    applyZoom(*view, scale, offset);
    // A pinch ends at once: m_zooming clears and didEndZooming is sent within this call.
    endZooming(false);
}

// ---- dragging ----

void ScrollView::beginDragging() {
    auto keep = weak_from_this().lock();
    // A pending end-of-scroll callback and any running fling are dropped when a finger takes the
    // content.
    m_scrollAnimationTask.reset();
    stopDecelerating();
    // Content drawn on its way to an animated offset is taken where it stands.
    if (Point shown = presentationBounds().origin(); shown != contentOffset()) {
        removeAllAnimations();
        setContentOffset(shown);
    }
    m_dragging = true;
    m_dragStartOffset = contentOffset();
    // Any dismiss mode other than none ends editing as the drag starts.
    if (m_dismissMode != ScrollViewKeyboardDismissMode::none) endEditing(true);
    if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
}

void ScrollView::dragBy(Point translation) {
    if (!m_dragging) return;
    Point lo = minimumContentOffset(), hi = maximumContentOffset();
    bool horizontal = hi.x > lo.x || m_alwaysBounceHorizontal;
    bool vertical = hi.y > lo.y || m_alwaysBounceVertical;
    // Translations are applied to the start offset rather than added up, so an axis that cannot
    // scroll stays fixed.
    Point o = m_dragStartOffset;
    if (horizontal) o.x -= translation.x;
    if (vertical) o.y -= translation.y;
    // Without bounces the offset stops at the edges. With bounces it follows the finger past them,
    // undamped.
    if (!m_bounces) o = {std::clamp(o.x, lo.x, hi.x), std::clamp(o.y, lo.y, hi.y)};
    setContentOffset(o);
    // Rows coming into view are laid out as the finger moves, as on the phone.
    layoutIfNeeded();
}

Point ScrollView::restingPlace(Point offset, Point velocity) const {
    Point lo = minimumContentOffset(), hi = maximumContentOffset();
    Point o = offset;
    if (m_paging) {
        Rect b = bounds();
        // index is the current page as a fraction. A fast flick moves one page on in its direction
        // from the page it is in; a slow release rounds. The 1e-6 counts an offset a hair short of
        // a page boundary as on it, so a forward flick from there still turns a page (width 300:
        // index 0.9999999 gives 600).
        auto page = [](double at, double v, double size) {
            if (size <= 0) return at;
            double index = at / size;
            if (v > kPageFlickSpeed) return (std::floor(index + 1e-6) + 1) * size;
            if (v < -kPageFlickSpeed) return (std::ceil(index - 1e-6) - 1) * size;
            return std::round(index) * size;
        };
        o = {page(o.x, velocity.x, b.width), page(o.y, velocity.y, b.height)};
    } else {
        // Without paging, the content rests where the slowdown would end, then is clamped into the
        // content.
        o = {o.x + decelerationDistance(velocity.x), o.y + decelerationDistance(velocity.y)};
    }
    return {std::clamp(o.x, lo.x, hi.x), std::clamp(o.y, lo.y, hi.y)};
}

void ScrollView::endDragging() {
    if (!m_dragging) return;
    auto keep = weak_from_this().lock();
    Point offset = contentOffset();
    // The content moves against the finger; an axis it cannot scroll along has no speed.
    Point lo = minimumContentOffset(), hi = maximumContentOffset();
    Point finger = m_pan->velocityInView(nullptr);
    Point velocity{hi.x > lo.x || m_alwaysBounceHorizontal ? -finger.x : 0,
                   hi.y > lo.y || m_alwaysBounceVertical ? -finger.y : 0};
    if (!m_bounces) {
        // Content held at an edge cannot fling past it.
        if ((offset.x <= lo.x && velocity.x < 0) || (offset.x >= hi.x && velocity.x > 0)) velocity.x = 0;
        if ((offset.y <= lo.y && velocity.y < 0) || (offset.y >= hi.y && velocity.y > 0)) velocity.y = 0;
    }
    Point proposed = restingPlace(offset, velocity);
    Point target = proposed;
    // The delegate hears the speed in points per millisecond, as on the phone.
    if (auto d = delegate())
        d->scrollViewWillEndDragging(*this, {velocity.x / 1000, velocity.y / 1000}, &target);
    // target starts at the proposed place, so any change the delegate makes shows as a difference.
    bool delegateMoved = target != proposed;
    // Pull-to-refresh decides on release (still dragging) and may change the insets the content
    // rests within.
    for (auto* c : refreshControls())
        c->scrollViewDidEndDragging();
    m_dragging = false;

    double now = RunLoop::main().clock().uptime();
    auto motion = std::make_unique<Motion>();
    // Re-read because a refresh control may have changed the insets. The natural resting place is
    // recomputed against them unless the delegate chose one.
    lo = minimumContentOffset();
    hi = maximumContentOffset();
    if (!delegateMoved) target = restingPlace(offset, velocity);
    const std::array<double, 2> from{offset.x, offset.y}, speed{velocity.x, velocity.y},
        to{target.x, target.y}, low{lo.x, lo.y}, high{hi.x, hi.y};
    for (std::size_t axis = 0; axis < 2; ++axis) {
        // A target chosen by the delegate or by paging is reached by a 0.3 s ease-out curve per
        // axis; an axis already there gets no segment.
        if (delegateMoved || m_paging) {
            if (std::abs(to[axis] - from[axis]) > 1e-9)
                motion->axes[axis] = {curve(now, from[axis], to[axis], kPageDuration)};
        } else {
            // Otherwise each axis flings freely within the current limits.
            motion->axes[axis] = fling(now, from[axis], speed[axis], low[axis], high[axis], m_bounces);
        }
    }
    // Any segment counts, even one already over, so the delegate hears willDecelerate true and
    // later didEndDecelerating.
    bool willDecelerate = motion->end() > now || !motion->axes[0].empty() || !motion->axes[1].empty();
    if (auto d = delegate()) d->scrollViewDidEndDragging(*this, willDecelerate);
    if (!willDecelerate) return;
    m_decelerating = true;
    if (auto d = delegate()) d->scrollViewWillBeginDecelerating(*this);
    // The delegate may have stopped it or started a drag meanwhile.
    if (!m_decelerating || m_dragging) return;
    startMotion(std::move(motion));
}

void ScrollView::startMotion(std::unique_ptr<Motion> motion) {
    m_motion = std::move(motion);
    // Created once and reused. Its callback holds a weak pointer, so a running clock does not keep
    // the view alive.
    if (!m_frameClock) {
        std::weak_ptr<View> weak = weak_from_this();
        m_frameClock = FrameClock::create([weak](double time) {
            if (auto self = std::static_pointer_cast<ScrollView>(weak.lock())) self->stepMotion(time);
        });
    }
    m_frameClock->start();
}

void ScrollView::stepMotion(double time) {
    if (!m_motion) {
        m_frameClock->stop();
        return;
    }
    auto keep = weak_from_this().lock();
    Point now = contentOffset();
    // An axis without segments keeps its current offset.
    Point o{Motion::position(m_motion->axes[0], time, now.x),
            Motion::position(m_motion->axes[1], time, now.y)};
    bool over = time >= m_motion->end();
    m_steppingMotion = true;
    setContentOffset(o);
    m_steppingMotion = false;
    layoutIfNeeded();
    // A didScroll handler may have stopped the motion; then nothing more is reported.
    if (!over || !m_motion) return;
    m_motion.reset();
    m_frameClock->stop();
    m_decelerating = false;
    // didEndDecelerating comes only when a motion runs to its end, never from stopDecelerating.
    if (auto d = delegate()) d->scrollViewDidEndDecelerating(*this);
}

void ScrollView::stopDecelerating() {
    if (m_frameClock) m_frameClock->stop();
    m_motion.reset();
    m_decelerating = false;
}

bool ScrollView::catchMotion() {
    if (!m_motion) return false;
    stopDecelerating();
    return true;
}

void ScrollView::releaseCaught() {
    // Nothing to do during a drag or another motion, or when the content already rests where it
    // may (inside its limits, or on a page).
    if (m_dragging || m_motion) return;
    Point offset = contentOffset();
    Point target = restingPlace(offset, {});
    if (target == offset) return;
    double now = RunLoop::main().clock().uptime();
    auto motion = std::make_unique<Motion>();
    Point lo = minimumContentOffset(), hi = maximumContentOffset();
    // At zero speed, fling only brings a stretched axis back with a spring; inside the limits it
    // returns no segments.
    motion->axes[0] = fling(now, offset.x, 0, lo.x, hi.x, true);
    motion->axes[1] = fling(now, offset.y, 0, lo.y, hi.y, true);
    // Paging replaces both with a curve to the nearest page.
    if (m_paging) {
        motion->axes[0] = {curve(now, offset.x, target.x, kPageDuration)};
        motion->axes[1] = {curve(now, offset.y, target.y, kPageDuration)};
    }
    m_decelerating = true;
    startMotion(std::move(motion));
}

void ScrollView::drag(Point from, Point to, int steps) {
    if (!m_scrollEnabled) return;
    auto keep = weak_from_this().lock();
    beginDragging();
    // At least one step. Each dragBy gets the share covered so far: 10 steps from (0,0) to (0,100)
    // translate by 10, 20, up to 100.
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        double f = double(i) / steps;
        dragBy({(to.x - from.x) * f, (to.y - from.y) * f});
    }
    endDragging();
}

} // namespace platform
