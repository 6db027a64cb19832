/*
 * Recognises taps, pans and long presses from the touches the Window feeds in, each subclass
 * moving its state from possible to began, changed, ended, failed or cancelled. Every state change
 * goes through setState. setState asks shouldBegin where needed, tells the recognisers waiting on
 * this one when it begins or ends, and then tells the Window's observer. A tap that must wait for
 * another recogniser to fail gives up the touch and decides later, with a RunLoop task or with the
 * next tap's touch. Pans keep timed samples of the finger's places for velocity.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/foundation/Lifetime.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr double kMovementLimit = 10; // points a finger may wander and still tap

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace

GestureRecognizer::GestureRecognizer(CreateKey, Action action) {
    if (action) m_actions.push_back(std::move(action));
}

Point GestureRecognizer::locationInView(const View* view) const {
    return m_lastTouch.locationInView(view);
}

void GestureRecognizer::touchesBegan(const std::vector<Touch>& touches) {
    // Only the first touch is kept; an empty list leaves the previous touch in place.
    if (!touches.empty()) m_lastTouch = touches.front();
}
void GestureRecognizer::touchesMoved(const std::vector<Touch>& touches) {
    if (!touches.empty()) m_lastTouch = touches.front();
}
void GestureRecognizer::touchesEnded(const std::vector<Touch>& touches) {
    if (!touches.empty()) m_lastTouch = touches.front();
}
void GestureRecognizer::touchesCancelled(const std::vector<Touch>&) {
    // A recogniser already under way is cancelled, one still possible fails, and one already
    // ended, failed or cancelled is left as it is.
    if (m_state == State::began || m_state == State::changed)
        setState(State::cancelled);
    else if (m_state == State::possible)
        setState(State::failed);
}

void GestureRecognizer::reset() {
    m_state = State::possible;
}

bool GestureRecognizer::shouldBegin() {
    // A delegate that no longer exists counts as agreeing; the delegate is asked before the hook.
    if (auto d = m_delegate.lock(); d && !d->gestureRecognizerShouldBegin(*this)) return false;
    if (m_shouldBeginHook && !m_shouldBeginHook(*this)) return false;
    return true;
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) {
    m_requiredToFail = other;
    // The other keeps a weak back-reference, so its began or ended reaches this one through
    // requiredRecognizerDidRecognize.
    if (other) other->m_waitingForThis.push_back(weak_from_this());
}

void GestureRecognizer::setState(State state) {
    // shouldBegin is asked only on entering began, or on going straight from possible to ended (a
    // tap); a refusal turns the change into failed, which the observer then hears.
    if ((state == State::began || (state == State::ended && m_state == State::possible)) && !shouldBegin())
        state = State::failed;
    m_state = state;
    if (state == State::began || state == State::ended) {
        // The loop runs over a copy, so a waiter's callback that changes the list does not disturb
        // it.
        auto waiting = m_waitingForThis;
        for (auto& weak : waiting)
            if (auto other = weak.lock()) other->requiredRecognizerDidRecognize();
    }
    if (m_observer) {
        auto observer = m_observer; // the observer may replace itself
        observer(*this);
    }
}

void GestureRecognizer::sendActionsAsRecognized() {
    // Held so that an action that drops the last reference does not destroy the recogniser while
    // it runs.
    auto keep = shared_from_this();
    State before = m_state;
    // Set directly rather than through setState, so there is no shouldBegin, no waiters told and
    // no observer call.
    m_state = State::ended;
    sendActions();
    m_state = before;
}

void GestureRecognizer::sendActions() {
    // A copy, so actions that add or remove targets do not upset the loop.
    auto actions = m_actions;
    for (auto& a : actions)
        if (a) a(*this);
}

// ---- tap ----

std::shared_ptr<TapGestureRecognizer> TapGestureRecognizer::create(Action action) {
    return platform::make<TapGestureRecognizer>(std::move(action));
}

void TapGestureRecognizer::cancelWait() {
    // Afterwards isWaitingForFailure is false, because both the timer and the next-tap flag are
    // cleared.
    m_waitTimer.reset();
    m_waitingForNextTap = false;
}

void TapGestureRecognizer::requiredRecognizerDidRecognize() {
    // The other recogniser (the double tap) won, so the waiting single tap never fires.
    cancelWait();
}

void TapGestureRecognizer::fireAfterWait() {
    m_waitTimer.reset();
    // A tap whose recogniser was detached or disabled meanwhile is dropped silently.
    if (!view() || !isEnabled()) return;
    sendActionsAsRecognized();
}

void TapGestureRecognizer::touchesBegan(const std::vector<Touch>& touches) {
    // A waiting tap is settled by the next touch: tapCount 1 fires it now; a higher count that
    // arrives while the timer runs hands the decision to the end of that touch.
    if (isWaitingForFailure() && !touches.empty()) {
        if (touches.front().tapCount == 1) {
            // A new first tap means the waited-for double tap did not come: the waiting tap counts now.
            cancelWait();
            fireAfterWait();
        } else if (m_waitTimer) {
            // The next tap came in time: the other recogniser decides with this touch, whenever it
            // ends, not when the interval is over.
            m_waitTimer.reset();
            m_waitingForNextTap = true;
        }
    }
    GestureRecognizer::touchesBegan(touches);
    m_start = m_lastTouch.windowLocation;
}

void TapGestureRecognizer::reset() {
    GestureRecognizer::reset();
    if (!m_waitingForNextTap) return;
    // The next tap is over (or another recogniser took it) and the other did not recognise: it
    // has failed, so the waiting tap counts, on the next turn, after the touch is done with.
    m_waitingForNextTap = false;
    // Posted with zero delay so it fires after the touch sequence is finished. It is stored in
    // m_waitTimer, so isWaitingForFailure stays true and a new first tap can still settle it.
    m_waitTimer = RunLoop::main().postAfter(Duration(0), [this] { fireAfterWait(); });
}

void TapGestureRecognizer::touchesMoved(const std::vector<Touch>& touches) {
    GestureRecognizer::touchesMoved(touches);
    // Movement is counted from where the touch went down, in window points. A move of 6 across and
    // 8 down is exactly 10, not over the limit, so it is still a tap.
    if (state() == State::possible && distance(m_start, m_lastTouch.windowLocation) > kMovementLimit)
        setState(State::failed);
}

void TapGestureRecognizer::touchesEnded(const std::vector<Touch>& touches) {
    GestureRecognizer::touchesEnded(touches);
    if (state() != State::possible) return;
    if (distance(m_start, m_lastTouch.windowLocation) > kMovementLimit) return setState(State::failed);
    // An earlier tap of a multi-tap leaves the recogniser waiting for the next one.
    if (m_lastTouch.tapCount < m_taps) return;
    // The touch a waiting tap holds on for is no new tap of its own.
    if (m_waitingForNextTap) return setState(State::failed);
    // With no recogniser to wait for, the tap is recognised at once.
    if (!requiredToFail()) return setState(State::ended);
    // Asked now because the later firing goes through sendActionsAsRecognized, which does not ask.
    if (!shouldBegin()) return setState(State::failed);
    // Decided later: this touch goes on to the views as if nothing had recognised it.
    cancelWait();
    m_waitTimer = RunLoop::main().postAfter(kDoubleTapInterval, [this] { fireAfterWait(); });
    // Reported as failed so the Window passes the touch on. The timer fires the actions after
    // kDoubleTapInterval unless a new touch or the other recogniser settles the wait first.
    setState(State::failed);
}

// ---- pan ----

std::shared_ptr<PanGestureRecognizer> PanGestureRecognizer::create(Action action) {
    return platform::make<PanGestureRecognizer>(std::move(action));
}

void PanGestureRecognizer::touchesBegan(const std::vector<Touch>& touches) {
    GestureRecognizer::touchesBegan(touches);
    // m_start stays put for the 10-point threshold and rawTranslation; m_origin is what
    // setTranslation moves.
    m_start = m_origin = m_lastTouch.windowLocation;
    m_samples.clear();
    addSample();
}

namespace {
constexpr double kVelocityWindow = 0.1; // seconds of movement the velocity is measured over
}

void PanGestureRecognizer::addSample() {
    double now = m_lastTouch.timestamp;
    m_samples.push_back({now, m_lastTouch.windowLocation});
    auto old = std::find_if(m_samples.begin(), m_samples.end(),
                            [now](const Sample& s) { return now - s.time <= kVelocityWindow; });
    // Keep one sample from before the window so that slow moves still span it.
    if (old != m_samples.begin()) m_samples.erase(m_samples.begin(), old - 1);
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
    // Fewer than two places give zero velocity.
    if (m_samples.size() < 2) return {};
    const Sample& last = m_samples.back();
    auto first = std::find_if(m_samples.begin(), m_samples.end(), [&last](const Sample& s) {
        return last.time - s.time <= kVelocityWindow + 1e-9;
    });
    // A finger that moved slowly has only its last place in the window: measure from the one before.
    if (first != m_samples.begin() && last.time - first->time <= 1e-9) --first;
    // Samples that share one timestamp give zero rather than dividing by zero.
    if (first == m_samples.end() || last.time - first->time <= 1e-9) return {};
    double dt = last.time - first->time;
    Point v{(last.location.x - first->location.x) / dt, (last.location.y - first->location.y) / dt};
    if (!view) return v;
    // The difference of two converted points cancels the view's offset and leaves only its scale
    // applied to the window velocity.
    Point a = view->convertPointFromView({0, 0}, nullptr), b = view->convertPointFromView(v, nullptr);
    return {b.x - a.x, b.y - a.y};
}

void PanGestureRecognizer::touchesMoved(const std::vector<Touch>& touches) {
    GestureRecognizer::touchesMoved(touches);
    // Samples are taken before the pan begins too, so velocity covers the moves that led up to it.
    addSample();
    if (state() == State::possible) {
        // The pan begins once the finger is more than 10 window points from where it went down;
        // every move after that reports changed.
        if (distance(m_start, m_lastTouch.windowLocation) > kMovementLimit) setState(State::began);
    } else if (state() == State::began || state() == State::changed) {
        setState(State::changed);
    }
}

void PanGestureRecognizer::touchesEnded(const std::vector<Touch>& touches) {
    GestureRecognizer::touchesEnded(touches);
    // The lift position is sampled too, so the final velocity includes the last move.
    addSample();
    if (state() == State::began || state() == State::changed)
        setState(State::ended);
    else if (state() == State::possible)
        setState(State::failed);
}

void PanGestureRecognizer::reset() {
    GestureRecognizer::reset();
    m_start = m_origin = {};
    m_samples.clear();
}

Point PanGestureRecognizer::rawTranslation() const {
    return {m_lastTouch.windowLocation.x - m_start.x, m_lastTouch.windowLocation.y - m_start.y};
}

Point PanGestureRecognizer::translationInView(const View* view) const {
    Point t{m_lastTouch.windowLocation.x - m_origin.x, m_lastTouch.windowLocation.y - m_origin.y};
    if (!view) return t;
    // Window distances scaled into the view's coordinates.
    Point a = view->convertPointFromView({0, 0}, nullptr), b = view->convertPointFromView(t, nullptr);
    return {b.x - a.x, b.y - a.y};
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
    Point t = translation;
    if (view) {
        Point a = view->convertPointToView({0, 0}, nullptr),
              b = view->convertPointToView(translation, nullptr);
        t = {b.x - a.x, b.y - a.y};
    }
    // Moves the origin so the current translation reads as the given one. For example,
    // setTranslation({0, 0}, nullptr) makes later moves count from the finger's present place.
    m_origin = {m_lastTouch.windowLocation.x - t.x, m_lastTouch.windowLocation.y - t.y};
}

// ---- long press ----

std::shared_ptr<LongPressGestureRecognizer> LongPressGestureRecognizer::create(Action action) {
    return platform::make<LongPressGestureRecognizer>(std::move(action));
}

void LongPressGestureRecognizer::touchesBegan(const std::vector<Touch>& touches) {
    GestureRecognizer::touchesBegan(touches);
    m_start = m_lastTouch.windowLocation;
    // Any previous timer is dropped before a new one is posted, so only the latest touch can begin
    // the press.
    m_timer.reset();
    m_timer = RunLoop::main().postAfter(m_minimum, [this] {
        m_timer.reset();
        // The timer begins the press only if nothing has failed or cancelled it in the meantime.
        if (state() == State::possible) setState(State::began);
    });
}

void LongPressGestureRecognizer::touchesMoved(const std::vector<Touch>& touches) {
    GestureRecognizer::touchesMoved(touches);
    // Before the press begins, moving more than 10 points fails it and stops the timer; after it
    // begins, moves of any length report changed.
    if (state() == State::possible && distance(m_start, m_lastTouch.windowLocation) > kMovementLimit) {
        m_timer.reset();
        setState(State::failed);
    } else if (state() == State::began || state() == State::changed) {
        setState(State::changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const std::vector<Touch>& touches) {
    GestureRecognizer::touchesEnded(touches);
    // Lifting before minimumPressDuration leaves the state possible, so the press fails.
    m_timer.reset();
    if (state() == State::began || state() == State::changed)
        setState(State::ended);
    else if (state() == State::possible)
        setState(State::failed);
}

void LongPressGestureRecognizer::touchesCancelled(const std::vector<Touch>& touches) {
    // The timer is cleared first, so a cancelled press cannot begin later.
    m_timer.reset();
    GestureRecognizer::touchesCancelled(touches);
}

void LongPressGestureRecognizer::reset() {
    m_timer.reset();
    GestureRecognizer::reset();
}

} // namespace platform
