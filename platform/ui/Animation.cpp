// The block animations. The properties a block changes take their end values at once; what moves
// is each view's presentation, worked out from the main RunLoop's clock whenever it is asked for
// (a picture drawn at any moment shows that moment, on the manual clock as on the real one). The
// completion runs after delay + duration on the main RunLoop.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AnimationTiming.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <array>
#include <vector>

namespace platform {

namespace {

using Values = std::array<double, 4>;

// All timing in this file reads the main RunLoop's clock when asked, so nothing is sampled ahead
// and a clock swap takes effect on the next call.
double uptime() {
    return RunLoop::main().clock().uptime();
}

} // namespace

// The running animation of each property of a view.
struct ViewAnimations {
    // One slot per animatable property, indexed by the property number whose meaning modelValues
    // gives (0 center, 1 bounds origin, 2 bounds size, 3 transform, anything else alpha).
    struct Track {
        // A track past its end may stay active; presentationValues and isAnimating ignore it
        // because they compare the clock with start + duration.
        bool active = false;
        Values from{};
        double start = 0; // uptime the movement starts (after the delay)
        double duration = 0;
        AnimationTiming timing;
    };
    std::array<Track, 5> tracks;

    // Sets the property moving from `from` to the view's model value.
    static void start(View& view, int property, const Values& from, double start, double duration,
                      const AnimationTiming& timing) {
        // Created on the first animated change only; a view that never animated keeps null, which
        // every presentation accessor treats as "show the model values".
        if (!view.m_animations) view.m_animations = std::make_shared<ViewAnimations>();
        // A new start for a property replaces its track outright. Its `from` is the presentation
        // value captured when the change began, so reanimating mid-flight continues from where the
        // view appeared.
        view.m_animations->tracks[std::size_t(property)] = {true, from, start, duration, timing};
    }
    static void stop(View& view, int property) {
        if (view.m_animations) view.m_animations->tracks[std::size_t(property)].active = false;
    }
};

namespace {

// One global flag for all views; performWithoutAnimation saves and restores it around its actions.
bool g_animationsEnabled = true;
View::AnimationObserver g_observer;
// When the last running animation ends, on which clock (a new clock starts at zero again).
double g_inFlightUntil = 0;
const Clock* g_inFlightClock = nullptr;

// One animations block being run: what it changed and where each property stood before.
struct Block {
    // Duration and delay arrive already clamped to zero or more by the public entry points.
    Duration duration;
    Duration delay;
    AnimationTiming timing;
    struct Change {
        std::weak_ptr<View> view;
        // Lets duplicates be matched without locking the weak pointer; the view is locked only
        // when the block ends.
        const View* address;
        int property;
        Values from;
    };
    std::vector<Change> changes;
};
// Stack of the blocks being run; nested blocks record only into the innermost one. Each entry
// points at a Block local to run() and is valid only between its push and pop.
std::vector<Block*> g_blocks;

// Unused slots are zero so that two readings of the same property compare equal as whole arrays in
// run().
Values modelValues(const View& view, int property) {
    switch (property) {
    case 0:
        return {view.center().x, view.center().y, 0, 0};
    case 1:
        return {view.bounds().x, view.bounds().y, 0, 0};
    case 2:
        return {view.bounds().width, view.bounds().height, 0, 0};
    case 3: {
        auto t = view.transform();
        return {t.sx, t.sy, t.tx, t.ty};
    }
    default:
        return {view.alpha(), 0, 0, 0};
    }
}

// With a spring, p can pass 1, so v overshoots `to`. Example: x from 0 to 100 at p = 0.25 gives
// 25.
Values presentationValues(const View& view, const ViewAnimations* animations, int property) {
    Values to = modelValues(view, property);
    if (!animations) return to;
    const auto& track = animations->tracks[std::size_t(property)];
    if (!track.active) return to;
    double now = uptime();
    // Past the end the model value is returned, but the track is not cleared.
    if (now >= track.start + track.duration) return to;
    double p = track.timing.progress(now - track.start, track.duration);
    Values v;
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = track.from[i] + (to[i] - track.from[i]) * p;
    return v;
}

void run(Duration duration, Duration delay, AnimationTiming timing, const std::function<void()>& animations,
         std::function<void(bool)> completion) {
    if (g_observer) {
        auto observer = g_observer; // it may replace itself
        observer(duration, delay);
    }
    // The block lives in this frame; g_blocks holds its address only while `animations` runs, so
    // any property change made there lands in block.changes.
    Block block{duration, delay, timing, {}};
    g_blocks.push_back(&block);
    if (animations) animations();
    g_blocks.pop_back();

    // All changes in one block share this start. Example: uptime 10 and delay 0.2 give a movement
    // from 10.2 to 10.2 + duration.
    double start = uptime() + delay.count();
    for (auto& change : block.changes) {
        auto view = change.view.lock();
        if (!view) continue;
        // A property set back to where it stood animates nothing: its track is stopped rather than
        // started between equal values.
        if (change.from == modelValues(*view, change.property)) {
            ViewAnimations::stop(*view, change.property);
            continue;
        }
        ViewAnimations::start(*view, change.property, change.from, start, duration.count(), timing);
        const Clock* clock = &RunLoop::main().clock();
        if (clock != g_inFlightClock) g_inFlightUntil = 0;
        g_inFlightClock = clock;
        // Keeps the latest end among all animations started on this clock, so animationsInFlight
        // stays true until the longest one finishes.
        g_inFlightUntil = std::max(g_inFlightUntil, start + duration.count());
    }

    Duration total = duration + delay;
    // The completion is posted even when no change was recorded, and always receives true; with
    // animations disabled it is posted with zero delay.
    if (!completion) return;
    if (!g_animationsEnabled) total = Duration(0);
    RunLoop::main().postAfterDetached(total, [completion = std::move(completion)] { completion(true); });
}

Duration nonNegative(Duration d) {
    return d.count() > 0 ? d : Duration(0);
}

} // namespace

void View::willChangeAnimatable(int property) {
    Block* block = g_blocks.empty() ? nullptr : g_blocks.back();
    // Outside a block, with animations off, or at zero duration, the change lands at once and any
    // running track for the property is stopped, so the view jumps.
    if (!block || !g_animationsEnabled || block->duration.count() <= 0) {
        if (m_animations) m_animations->tracks[std::size_t(property)].active = false;
        return;
    }
    // Only the first change to a property in a block is kept. Example: setting alpha to 0.5 and
    // then 0.2 animates from the original value to 0.2.
    for (const auto& change : block->changes)
        if (change.address == this && change.property == property) return;
    // A view still being made is not owned yet: it appears in its end state.
    auto self = weak_from_this();
    if (self.expired()) return;
    // `from` is the presentation value, not the old model value, so interrupting an animation
    // starts the new one from what is on screen.
    block->changes.push_back({self, this, property, presentationValues(*this, m_animations.get(), property)});
}

Point View::presentationCenter() const {
    auto v = presentationValues(*this, m_animations.get(), kAnimatesCenter);
    return {v[0], v[1]};
}

Rect View::presentationBounds() const {
    if (!m_animations) return m_bounds;
    auto origin = presentationValues(*this, m_animations.get(), kAnimatesBoundsOrigin);
    auto size = presentationValues(*this, m_animations.get(), kAnimatesBoundsSize);
    return {origin[0], origin[1], size[0], size[1]};
}

AffineTransform View::presentationTransform() const {
    auto v = presentationValues(*this, m_animations.get(), kAnimatesTransform);
    return {v[0], v[1], v[2], v[3]};
}

double View::presentationAlpha() const {
    // Clamped because a spring's overshoot can carry alpha outside 0...1.
    return std::clamp(presentationValues(*this, m_animations.get(), kAnimatesAlpha)[0], 0.0, 1.0);
}

Rect View::presentationFrame() const {
    if (!m_animations) return frame();
    Point c = presentationCenter();
    Rect b = presentationBounds();
    AffineTransform t = presentationTransform();
    // Only sx, sy, tx and ty are used. Example: center (50,50), size 100x40, sx = sy = 0.5, no
    // translation gives a 50x20 frame at (25,40).
    double w = b.width * t.sx, h = b.height * t.sy;
    return {c.x + t.tx - w / 2, c.y + t.ty - h / 2, w, h};
}

bool View::isAnimating() const {
    if (!m_animations) return false;
    double now = uptime();
    return std::any_of(m_animations->tracks.begin(), m_animations->tracks.end(),
                       [now](const auto& t) { return t.active && now < t.start + t.duration; });
}

void View::removeAllAnimations() {
    if (!m_animations) return;
    for (auto& track : m_animations->tracks)
        track.active = false;
}

bool View::animationsInFlight() {
    // Comparing the clock first makes a swapped-in clock read as nothing in flight, even if its
    // uptime is below the old end.
    return &RunLoop::main().clock() == g_inFlightClock && uptime() < g_inFlightUntil;
}

void View::animateWithDuration(Duration duration, std::function<void()> animations,
                               std::function<void(bool)> completion) {
    // A default AnimationTiming is an easeInOut curve with no spring.
    run(nonNegative(duration), Duration(0), {}, animations, std::move(completion));
}

void View::animateWithDuration(Duration duration, Duration delay, unsigned options,
                               std::function<void()> animations, std::function<void(bool)> completion) {
    run(nonNegative(duration), nonNegative(delay), AnimationTiming::fromOptions(options), animations,
        std::move(completion));
}

// The unnamed options argument is not read; only the spring settings shape this animation.
void View::animateWithDuration(Duration duration, Duration delay, double dampingRatio, double initialVelocity,
                               unsigned, std::function<void()> animations,
                               std::function<void(bool)> completion) {
    AnimationTiming timing;
    timing.spring = true;
    timing.dampingRatio = dampingRatio;
    timing.initialVelocity = initialVelocity;
    run(nonNegative(duration), nonNegative(delay), timing, animations, std::move(completion));
}

// The view argument is not read: the transition is a plain block with the options' curve and no
// delay.
void View::transitionWithView(const std::shared_ptr<View>&, Duration duration, unsigned options,
                              std::function<void()> animations, std::function<void(bool)> completion) {
    run(nonNegative(duration), Duration(0), AnimationTiming::fromOptions(options), animations,
        std::move(completion));
}

void View::performWithoutAnimation(const std::function<void()>& actions) {
    // Restoring the saved value rather than true keeps nested calls, and a caller that disabled
    // animations, unaffected.
    bool was = g_animationsEnabled;
    g_animationsEnabled = false;
    if (actions) actions();
    g_animationsEnabled = was;
}

void View::setAnimationsEnabled(bool enabled) {
    g_animationsEnabled = enabled;
}

bool View::areAnimationsEnabled() {
    return g_animationsEnabled;
}

void View::setAnimationObserver(AnimationObserver observer) {
    g_observer = std::move(observer);
}

bool View::isInAnimationBlock() {
    return !g_blocks.empty();
}

} // namespace platform
