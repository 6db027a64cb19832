#pragma once
// Gesture recognisers watch the touches on their view (and its subviews) before the views get
// them. The Window feeds them and decides: the deepest recogniser that recognises wins, the others
// fail; if the winner cancelsTouchesInView, the hit view's touches are cancelled. A recogniser that
// precedes its subviews' recognisers is fed before them, so it wins a touch it recognises over any
// of them (the screen-edge back swipe over the pans of the scroll views in its screens). A tap
// recogniser on an ancestor of a control does not take a single tap from that control.
#include "platform/foundation/Clock.h"
#include "platform/foundation/Lifetime.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/Touch.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class View;
class GestureRecognizer;

class GestureRecognizerDelegate {
  public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    virtual bool gestureRecognizer_shouldReceiveTouch(GestureRecognizer&, const Touch&) { return true; }
};

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
  public:
    enum class State { possible, began, changed, ended, cancelled, failed };
    static constexpr State recognized = State::ended;
    using Action = std::function<void(GestureRecognizer&)>;

    explicit GestureRecognizer(CreateKey, Action action = {});
    virtual ~GestureRecognizer() = default;
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    void addTarget(Action action) { m_actions.push_back(std::move(action)); }
    void removeAllTargets() { m_actions.clear(); }
    // The view it is attached to (non-owning; nullptr once removed).
    View* view() const { return m_view; }
    State state() const { return m_state; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool cancelsTouchesInView() const { return m_cancelsTouchesInView; }
    void setCancelsTouchesInView(bool c) { m_cancelsTouchesInView = c; }
    // Fed before the recognisers of the views inside its view: a touch that both this one and one
    // of those would recognise goes to this one; one it does not recognise goes on to them.
    bool precedesSubviewRecognizers() const { return m_precedesSubviews; }
    void setPrecedesSubviewRecognizers(bool p) { m_precedesSubviews = p; }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> d) { m_delegate = std::move(d); }
    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return m_delegate.lock(); }
    // Where the (last) touch is, in a view's coordinates; nullptr: the window's.
    Point locationInView(const View* view) const;

    // ---- driven by the Window ----
    virtual void touchesBegan(const std::vector<Touch>& touches);
    virtual void touchesMoved(const std::vector<Touch>& touches);
    virtual void touchesEnded(const std::vector<Touch>& touches);
    virtual void touchesCancelled(const std::vector<Touch>& touches);
    // Back to possible once the touch sequence is over.
    virtual void reset();
    // Asked before leaving `possible` for began/recognised: the delegate, then the hook.
    bool shouldBegin();
    // Set by the Window while a touch sequence runs; told about every state change.
    void setStateObserver(std::function<void(GestureRecognizer&)> observer) {
        m_observer = std::move(observer);
    }
    // Runs the actions (the Window calls it for the winning recogniser).
    void sendActions();
    // An extra condition for beginning, used by views that own a recogniser (a scroll view's pan).
    void setShouldBeginHook(std::function<bool(GestureRecognizer&)> hook) {
        m_shouldBeginHook = std::move(hook);
    }
    // This recogniser counts only once `other` has failed: a single tap that must not fire when
    // the tap turns out to be the first of a double tap (see TapGestureRecognizer). Held weakly.
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);

  protected:
    void setState(State state);
    // A recogniser this one waits for (requireGestureRecognizerToFail), if it still exists.
    std::shared_ptr<GestureRecognizer> requiredToFail() const { return m_requiredToFail.lock(); }
    // Told when a recogniser this one waits for has recognised.
    virtual void requiredRecognizerDidRecognize() {}
    // Runs the actions outside a touch sequence, the state reading `ended` while they run; no
    // window hears of it.
    void sendActionsAsRecognized();
    Touch m_lastTouch;

  private:
    friend class View;
    View* m_view = nullptr;
    State m_state = State::possible;
    bool m_enabled = true;
    bool m_cancelsTouchesInView = true;
    bool m_precedesSubviews = false;
    std::vector<Action> m_actions;
    std::weak_ptr<GestureRecognizerDelegate> m_delegate;
    std::function<void(GestureRecognizer&)> m_observer;
    std::function<bool(GestureRecognizer&)> m_shouldBeginHook;
    std::weak_ptr<GestureRecognizer> m_requiredToFail;
    std::vector<std::weak_ptr<GestureRecognizer>> m_waitingForThis;
};

// Recognised when the finger lifts without having moved more than 10 points, on the
// numberOfTapsRequired-th quick tap.
//
// A tap that must wait for another recogniser to fail (a double tap) does not take the touch: it
// lets it go on to the views and decides later, on the RunLoop clock. When no next tap has begun
// within the double-tap interval, the other one has failed and this one fires its actions then
// (state ended while they run). When a next tap begins in time, the wait lasts as long as that
// touch, however long it is held: if the other recognises with it, nothing fires; if not (the
// finger moved, or another recogniser took the touch), this one fires once the touch is over. A
// new first tap elsewhere settles a waiting tap at once.
class TapGestureRecognizer : public GestureRecognizer {
  public:
    // The time a second tap may follow the first and still make a double tap (the window counts
    // taps with the same interval).
    static constexpr Duration kDoubleTapInterval{0.35};

    static std::shared_ptr<TapGestureRecognizer> create(Action action = {});
    using GestureRecognizer::GestureRecognizer;
    int numberOfTapsRequired() const { return m_taps; }
    void setNumberOfTapsRequired(int n) { m_taps = n; }
    int numberOfTouchesRequired() const { return 1; }
    void setNumberOfTouchesRequired(int) {}

    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;
    void reset() override;
    // True while a recognised tap waits for the other recogniser to fail.
    bool isWaitingForFailure() const { return static_cast<bool>(m_waitTimer) || m_waitingForNextTap; }

  protected:
    void requiredRecognizerDidRecognize() override;

  private:
    void cancelWait();
    void fireAfterWait();

    int m_taps = 1;
    Point m_start;
    DelayedTask m_waitTimer;          // owned: the task may capture this
    bool m_waitingForNextTap = false; // a next tap is down: the decision comes when it is over
};

// Begins once the finger moved 10 points, then reports changes until it lifts.
class PanGestureRecognizer : public GestureRecognizer {
  public:
    static std::shared_ptr<PanGestureRecognizer> create(Action action = {});
    using GestureRecognizer::GestureRecognizer;
    // How far the finger moved since the pan began (or since setTranslation), in view's
    // coordinate scale.
    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    // How fast the finger moved over its last moments (points per second, in view's coordinate
    // scale): the moves of the last 0.1 s on the RunLoop clock. Moves that came all at once
    // (no time between them) have no speed.
    Point velocityInView(const View* view) const;
    // Translation since the finger went down, whether or not the pan began.
    Point rawTranslation() const;

    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;
    void reset() override;

  private:
    void addSample();
    Point m_start;
    Point m_origin; // where translation counts from
    struct Sample {
        double time;
        Point location;
    };
    std::vector<Sample> m_samples; // the finger's recent places, oldest first
};

// Begins after the finger stayed down (within 10 points) for minimumPressDuration on the RunLoop
// clock; reports moves as changes; ends when it lifts.
class LongPressGestureRecognizer : public GestureRecognizer {
  public:
    static std::shared_ptr<LongPressGestureRecognizer> create(Action action = {});
    using GestureRecognizer::GestureRecognizer;
    Duration minimumPressDuration() const { return m_minimum; }
    void setMinimumPressDuration(Duration d) { m_minimum = d; }

    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;
    void touchesCancelled(const std::vector<Touch>& touches) override;
    void reset() override;

  private:
    Duration m_minimum{0.5};
    Point m_start;
    DelayedTask m_timer; // owned: the task may capture this
};

} // namespace platform
