/*
 * Turns simulated touches and typing into calls on this window's views and gesture recognisers,
 * and finds what the window visibly shows. A touch starts in touchDown, which hit-tests, records
 * the view and the recognisers that may hear it in one ActiveTouch, and watches their states.
 * Moves, the lift and cancels go to the recognisers still listed and then to the hit view, until
 * finishTouch drops the touch. The first recogniser that begins or ends wins and the others are
 * reset. Typing goes to the first responder when it takes key input. Searches walk the visible
 * tree, cut by clipping superviews.
 */
#include "platform/ui/Window.h"

#include "platform/foundation/Lifetime.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/KeyInput.h"
#include "platform/ui/Label.h"
#include "platform/ui/ReadableTexts.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Weak, so the key window is not kept alive by being key; keyWindow() yields null once it is gone.
std::weak_ptr<Window> g_keyWindow;

constexpr double kMultiTapInterval = 0.35; // seconds between the taps of a double tap
// A tap counts as a repeat within 0.35 s and 20 points of the last one: a tap at (100,100) and one
// 0.2 s later at (110,112), about 15.6 apart, give tapCount 2.
constexpr double kMultiTapDistance = 20;

// What a view shows as text, and whether its subviews are part of that (a button's label is).
struct Shown {
    // Empty for views that are no button, field, text view, label or control; visibleElements
    // skips those unless they have text.
    std::string kind;
    std::string text;
    bool hasText = false;
    bool descend = true;
};

// The first cast that matches decides, so a view matching several casts is described by the
// earliest.
Shown shownText(View& view) {
    Shown s;
    if (auto* button = dynamic_cast<Button*>(&view)) {
        s.kind = "button";
        s.text = button->currentTitle();
        s.hasText = !s.text.empty();
        // A button without a title of its own may show texts in labels it adds itself.
        s.descend = !s.hasText;
    } else if (auto* field = dynamic_cast<TextField*>(&view)) {
        s.kind = "textField";
        s.text = field->displayedText();
        // An empty field shows its placeholder, so it can still be found by that text.
        if (s.text.empty()) s.text = field->placeholder();
        s.hasText = !s.text.empty();
    } else if (auto* textView = dynamic_cast<TextView*>(&view)) {
        s.kind = "textView";
        s.text = textView->text();
        s.hasText = !s.text.empty();
    } else if (auto* label = dynamic_cast<Label*>(&view)) {
        s.kind = "label";
        s.text = label->text();
        s.hasText = !s.text.empty();
    } else if (dynamic_cast<Control*>(&view)) {
        s.kind = "control";
    }
    return s;
}

bool isShown(const View& v) {
    // Under 0.01 alpha counts as invisible; walkVisible and visibleRect then leave out the whole
    // subtree.
    return !v.isHidden() && v.alpha() >= 0.01;
}

// Walks the visible views of the tree with the part of each that is visible (window
// coordinates); the visitor returns false to stop.
template <class Visit> bool walkVisible(View& view, const Rect& clip, bool frontToBack, const Visit& visit) {
    // True, so the walk goes on with the siblings.
    if (!isShown(view)) return true;
    Rect inWindow = view.convertRectToView(view.bounds(), nullptr);
    Rect visible = inWindow.intersection(clip);
    // Only a clipping view narrows what its subviews may show; a non-clipping view's subviews may
    // show outside its bounds.
    Rect childClip = view.clipsToBounds() ? visible : clip;
    auto shown = shownText(view);
    // Back to front: a view is visited before its subviews, and those in subview order, which is
    // drawing order.
    if (!frontToBack && !visible.isEmpty() && !visit(view, visible, shown)) return false;
    if (shown.descend && !childClip.isEmpty()) {
        const auto& subs = view.subviews();
        if (frontToBack) {
            // Front to back starts at the last subview, the one drawn on top, and visits the
            // parent after its subviews, so the front-most match comes first.
            for (auto it = subs.rbegin(); it != subs.rend(); ++it)
                if (!walkVisible(**it, childClip, frontToBack, visit)) return false;
        } else {
            // Iterates over a copy, so the loop stays valid if a visitor changes the subviews.
            for (auto& sub : std::vector<std::shared_ptr<View>>(subs))
                if (!walkVisible(*sub, childClip, frontToBack, visit)) return false;
        }
    }
    if (frontToBack && !visible.isEmpty() && !visit(view, visible, shown)) return false;
    return true;
}

} // namespace

// The one touch in progress; a new touchDown cancels any earlier one first.
struct Window::ActiveTouch {
    std::shared_ptr<View> view;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers; // deepest first
    // Set by recognizerStateChanged; from then on the recognisers list holds only it.
    std::shared_ptr<GestureRecognizer> winner;
    // When true, deliverToView sends the hit view nothing more.
    bool viewCancelled = false;
    Touch touch;
    // Released in finishTouch.
    std::shared_ptr<ScrollView> caught; // the moving content this touch stopped
};

std::shared_ptr<Window> Window::create(const Rect& frame) {
    return platform::make<Window>(frame);
}

Window::Window(CreateKey key, const Rect& frame) : View(key, frame) {
    // A window starts hidden; makeKeyAndVisible shows it.
    setHidden(true);
}

Window::~Window() {
    // Clears the observers of an unfinished touch's recognisers, whose callbacks refer to this
    // window.
    if (m_active)
        for (auto& r : m_active->recognizers)
            r->setStateObserver({});
}

void Window::makeKeyAndVisible() {
    makeKeyWindow();
    setHidden(false);
}

void Window::makeKeyWindow() {
    g_keyWindow = platform::sharedFrom<Window>(this);
}

bool Window::isKeyWindow() const {
    return g_keyWindow.lock().get() == this;
}

std::shared_ptr<Window> Window::keyWindow() {
    return g_keyWindow.lock();
}

void Window::addOverlay(const std::shared_ptr<View>& view, int level) {
    // A null view is ignored; a view in another superview is moved.
    if (!view) return;
    if (view->superviewPtr()) view->removeFromSuperview();
    view->setStackingLevel(level);
    addSubview(view);
}

std::vector<std::shared_ptr<View>> Window::overlays() const {
    std::vector<std::shared_ptr<View>> result;
    for (auto& v : subviews())
        if (v->stackingLevel() > kNormalLevel) result.push_back(v);
    return result;
}

void Window::dismissOnTouchOutside(const std::shared_ptr<View>& popup, std::function<void()> dismiss) {
    // Ignored unless both the popup and the callback are given.
    if (popup && dismiss) m_outsideTouchWatches.push_back({popup, std::move(dismiss)});
}

void Window::dismissPopupsOutside(Point point) {
    // Popups that contain the point stay watched. Popups that are gone or no longer in this window
    // are dropped without a callback.
    auto watches = std::move(m_outsideTouchWatches);
    m_outsideTouchWatches.clear();
    std::vector<std::function<void()>> dismisses;
    for (auto& watch : watches) {
        auto popup = watch.popup.lock();
        if (!popup || !popup->isDescendantOfView(this)) continue;
        // A popup that is fully hidden or clipped has an empty visible rect, so any touch
        // dismisses it.
        if (visibleRect(*popup).contains(point))
            m_outsideTouchWatches.push_back(std::move(watch));
        else
            dismisses.push_back(std::move(watch.dismiss));
    }
    // The callbacks run after the list is rebuilt, so a watch one registers is kept.
    for (auto& dismiss : dismisses)
        dismiss();
}

std::shared_ptr<View> Window::firstResponder() const {
    auto* view = dynamic_cast<View*>(Responder::currentFirstResponder());
    // A first responder in another window does not count.
    if (!view || !view->isDescendantOfView(this)) return nullptr;
    return view->shared_from_this();
}

KeyInput* Window::keyInput() const {
    return dynamic_cast<KeyInput*>(firstResponder().get());
}

// ---- touches ----

Touch Window::makeTouch(Touch::Phase phase, Point location) {
    // Keeps the active touch's view and tap count; previousWindowLocation becomes the last
    // location, or the new one when no touch is active.
    Touch t = m_active ? m_active->touch : Touch{};
    t.previousWindowLocation = m_active ? t.windowLocation : location;
    t.windowLocation = location;
    t.phase = phase;
    t.timestamp = RunLoop::main().clock().uptime();
    return t;
}

bool Window::touchDown(Point point) {
    platform::assertMainThread("Window::touchDown");
    if (m_active) touchCancel();
    // Popups are dismissed before layout and hit testing, so the hit test sees the views as the
    // dismissals left them.
    dismissPopupsOutside(point);
    layoutIfNeeded();
    auto hit = hitTest(point);
    // With nothing hit no touch starts, and the last tap is not updated.
    if (!hit) return false;

    double now = RunLoop::main().clock().uptime();
    // A negative last tap time means no earlier tap counts.
    bool repeat = m_lastTapTime >= 0 && now - m_lastTapTime <= kMultiTapInterval &&
                  std::hypot(point.x - m_lastTapPoint.x, point.y - m_lastTapPoint.y) <= kMultiTapDistance;
    int tapCount = repeat ? m_lastTapCount + 1 : 1;

    auto active = std::make_unique<ActiveTouch>();
    active->view = hit;
    active->touch.phase = Touch::Phase::began;
    active->touch.windowLocation = active->touch.previousWindowLocation = point;
    active->touch.tapCount = tapCount;
    active->touch.timestamp = now;
    active->touch.view = hit;

    // A finger landing on moving content stops it; that touch may drag it on but reaches
    // nothing inside (a row under it is not selected).
    for (View* v = hit.get(); v; v = v->superviewPtr()) {
        // The nearest ancestor scroll view that catches its motion takes the touch. Only its pan
        // recogniser hears it, and the hit view never does.
        auto* scroll = dynamic_cast<ScrollView*>(v);
        if (!scroll || !scroll->catchMotion()) continue;
        active->caught = std::static_pointer_cast<ScrollView>(scroll->shared_from_this());
        active->viewCancelled = true;
        active->recognizers.push_back(scroll->panGestureRecognizer());
        break;
    }

    // Recognisers from the hit view up to the window; a control keeps single taps for itself
    // from tap recognisers above it.
    bool underControl = false;
    // Skipped when a scroll view caught the touch.
    for (View* v = active->caught ? nullptr : hit.get(); v; v = v->superviewPtr()) {
        for (auto& r : v->gestureRecognizers()) {
            if (!r->isEnabled()) continue;
            // Single-tap recognisers above an enabled control are skipped, but double taps still
            // reach them; the control's own recognisers are gathered before underControl is set.
            if (underControl && dynamic_cast<TapGestureRecognizer*>(r.get()) &&
                static_cast<TapGestureRecognizer*>(r.get())->numberOfTapsRequired() == 1)
                continue;
            // The delegate can keep a recogniser out of this touch.
            if (auto d = r->delegate(); d && !d->gestureRecognizer_shouldReceiveTouch(*r, active->touch))
                continue;
            active->recognizers.push_back(r);
        }
        if (auto* control = dynamic_cast<Control*>(v); control && control->isEnabled()) underControl = true;
    }
    // Those that precede their subviews' recognisers hear the touch first (the deeper of two
    // such first), ahead of the ones found below them on the way up from the hit view.
    std::stable_partition(active->recognizers.begin(), active->recognizers.end(),
                          [](const auto& r) { return r->precedesSubviewRecognizers(); });
    m_active = std::move(active);
    std::weak_ptr<View> weakSelf = weak_from_this();
    for (auto& r : m_active->recognizers) {
        r->reset();
        // The observer checks weakSelf, so a call after the window is destroyed does nothing.
        r->setStateObserver([this, weakSelf](GestureRecognizer& g) {
            if (weakSelf.lock()) recognizerStateChanged(g);
        });
    }
    // A copy, because a recogniser can pick a winner, which shrinks the list, or end the touch
    // while hearing it. The find skips those taken out in the meantime.
    auto recognizers = m_active->recognizers;
    for (auto& r : recognizers)
        if (m_active && std::find(m_active->recognizers.begin(), m_active->recognizers.end(), r) !=
                            m_active->recognizers.end())
            r->touchesBegan({m_active->touch});
    // The hit view hears the touch after the recognisers, unless one already cancelled it.
    deliverToView(Touch::Phase::began);
    layoutIfNeeded();
    return true;
}

void Window::touchMove(Point point) {
    platform::assertMainThread("Window::touchMove");
    if (!m_active) return;
    m_active->touch = makeTouch(Touch::Phase::moved, point);
    auto recognizers = m_active->recognizers;
    for (auto& r : recognizers) {
        // A recogniser's actions may have ended the touch.
        if (!m_active) return;
        auto& list = m_active->recognizers;
        if (std::find(list.begin(), list.end(), r) != list.end()) r->touchesMoved({m_active->touch});
    }
    deliverToView(Touch::Phase::moved);
    layoutIfNeeded();
}

void Window::touchUp(Point point) {
    platform::assertMainThread("Window::touchUp");
    if (!m_active) return;
    m_active->touch = makeTouch(Touch::Phase::ended, point);
    auto recognizers = m_active->recognizers;
    for (auto& r : recognizers) {
        if (!m_active) return;
        auto& list = m_active->recognizers;
        if (std::find(list.begin(), list.end(), r) != list.end()) r->touchesEnded({m_active->touch});
    }
    deliverToView(Touch::Phase::ended);
    // Recorded after delivery. If the touch ended during delivery, the next tap's count builds on
    // 1.
    m_lastTapPoint = point;
    m_lastTapTime = RunLoop::main().clock().uptime();
    m_lastTapCount = m_active ? m_active->touch.tapCount : 1;
    finishTouch();
    layoutIfNeeded();
}

void Window::touchCancel() {
    if (!m_active) return;
    // Cancelled at the last known location.
    m_active->touch = makeTouch(Touch::Phase::cancelled, m_active->touch.windowLocation);
    auto recognizers = m_active->recognizers;
    for (auto& r : recognizers)
        r->touchesCancelled({m_active->touch});
    deliverToView(Touch::Phase::cancelled);
    finishTouch();
    layoutIfNeeded();
}

void Window::deliverToView(Touch::Phase phase) {
    // Nothing once the touch is over or a recogniser or caught scroll view took it.
    if (!m_active || m_active->viewCancelled) return;
    // Holds the view, so it lives through its callback.
    auto view = m_active->view;
    std::vector<Touch> touches{m_active->touch};
    switch (phase) {
    case Touch::Phase::began:
        view->touchesBegan(touches);
        break;
    case Touch::Phase::moved:
    case Touch::Phase::stationary:
        view->touchesMoved(touches);
        break;
    case Touch::Phase::ended:
        view->touchesEnded(touches);
        break;
    case Touch::Phase::cancelled:
        view->touchesCancelled(touches);
        break;
    }
}

void Window::finishTouch() {
    if (!m_active) return;
    auto active = std::move(m_active);
    for (auto& r : active->recognizers) {
        r->setStateObserver({});
        r->reset();
    }
    if (active->caught) active->caught->releaseCaught();
}

void Window::recognizerStateChanged(GestureRecognizer& g) {
    if (!m_active) return;
    using State = GestureRecognizer::State;
    auto& list = m_active->recognizers;
    // Matched by address; a recogniser no longer listed is ignored.
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& r) { return r.get() == &g; });
    if (it == list.end()) return;
    std::shared_ptr<GestureRecognizer> recognizer = *it;
    State state = g.state();
    if (!m_active->winner) {
        // Before a winner only began or ended decides; ended lets a tap-like recogniser that
        // finishes at once win.
        if (state != State::began && state != State::ended) return;
        // The first to recognise wins; the others fail for this touch.
        m_active->winner = recognizer;
        for (auto& other : list)
            if (other != recognizer) {
                other->setStateObserver({});
                other->reset();
            }
        // From here only the winner hears further phases.
        list = {recognizer};
        // The hit view hears one cancel and nothing after it.
        if (recognizer->cancelsTouchesInView() && !m_active->viewCancelled) {
            deliverToView(Touch::Phase::cancelled);
            m_active->viewCancelled = true;
        }
        recognizer->sendActions();
        return;
    }
    if (recognizer != m_active->winner) return;
    // After winning, the winner fires its actions on changed, ended and cancelled.
    if (state == State::changed || state == State::ended || state == State::cancelled)
        recognizer->sendActions();
}

bool Window::tap(Point point) {
    if (!touchDown(point)) return false;
    touchUp(point);
    return true;
}

void Window::drag(Point from, Point to, int steps) {
    if (!touchDown(from)) return;
    // At least one step. From (0,0) to (100,0) in 4 steps the touch moves to 25, 50, 75 and 100,
    // then lifts at (100,0).
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        double f = double(i) / steps;
        touchMove({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
    }
    touchUp(to);
}

void Window::longPress(Point point, Duration duration) {
    if (!touchDown(point)) return;
    // Only a manual clock moves on, so timed recognisers can fire before the lift; with a real
    // clock the touch lifts at once.
    if (RunLoop::main().clock().isManual()) RunLoop::main().advance(duration);
    touchUp(point);
}

// ---- typing ----

namespace {

KeyInput* currentKeyInput() {
    return dynamic_cast<KeyInput*>(Responder::currentFirstResponder());
}

// One user-perceived step of typing: a whole UTF-8 sequence.
std::size_t utf8Length(unsigned char lead) {
    // Leading bytes 110xxxxx start two bytes, 1110xxxx three and 11110xxx four. A continuation or
    // invalid byte counts as one.
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;
}

} // namespace

bool Window::typeText(const std::string& text) {
    platform::assertMainThread("Window::typeText");
    if (!currentKeyInput()) return false;
    for (std::size_t i = 0; i < text.size();) {
        // A sequence cut off by the end of the text is clamped to the bytes left.
        std::size_t n = std::min(utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
        // The input may resign while typing (a delegate that ends editing).
        auto* input = currentKeyInput();
        if (!input) break;
        // A line break is the return key (a text view then inserts it, a field does not).
        if (text[i] == '\n')
            input->returnKeyPressed();
        else
            input->insertText(text.substr(i, n));
        i += n;
    }
    layoutIfNeeded();
    return true;
}

bool Window::pressReturn() {
    platform::assertMainThread("Window::pressReturn");
    auto* input = currentKeyInput();
    if (!input) return false;
    input->returnKeyPressed();
    layoutIfNeeded();
    return true;
}

bool Window::deleteBackward() {
    auto* input = currentKeyInput();
    if (!input) return false;
    input->deleteBackward();
    layoutIfNeeded();
    return true;
}

bool Window::setMarkedText(const std::string& text) {
    auto* input = currentKeyInput();
    if (!input) return false;
    input->setMarkedText(text);
    layoutIfNeeded();
    return true;
}

bool Window::unmarkText() {
    auto* input = currentKeyInput();
    if (!input) return false;
    input->unmarkText();
    layoutIfNeeded();
    return true;
}

// ---- finding ----

Rect Window::visibleRect(const View& view) const {
    // Empty for a view outside this window.
    if (!view.isDescendantOfView(this)) return {};
    Rect r = view.convertRectToView(view.bounds(), nullptr).intersection(bounds());
    // Walks up to the window itself. Any hidden or transparent ancestor empties the rect, and each
    // clipping ancestor narrows it.
    for (const View* v = &view; v; v = v->superviewPtr()) {
        if (!isShown(*v)) return {};
        if (v != &view && v->clipsToBounds()) r = r.intersection(v->convertRectToView(v->bounds(), nullptr));
    }
    return r;
}

std::shared_ptr<View> Window::findViewWithText(const std::string& text) {
    layoutIfNeeded();
    std::shared_ptr<View> found;
    // Front to back, so the first match is the front-most view showing the text.
    walkVisible(*this, bounds(), true, [&](View& v, const Rect&, const Shown& s) {
        // Exact match only; a titled button's own labels are never visited.
        if (s.hasText && s.text == text) {
            found = v.shared_from_this();
            return false;
        }
        return true;
    });
    return found;
}

std::shared_ptr<View> Window::findViewWithAccessibilityIdentifier(const std::string& id) {
    layoutIfNeeded();
    std::shared_ptr<View> found;
    walkVisible(*this, bounds(), true, [&](View& v, const Rect&, const Shown&) {
        if (v.accessibilityIdentifier() == id) {
            found = v.shared_from_this();
            return false;
        }
        return true;
    });
    return found;
}

bool Window::tapView(const std::shared_ptr<View>& view) {
    if (!view) return false;
    Rect r = visibleRect(*view);
    // A view with nothing visible is not tapped, and the call returns false.
    if (r.isEmpty()) return false;
    // Taps the centre of the visible part; the hit test may still land on a view in front of it.
    return tap(r.center());
}

bool Window::tapViewWithText(const std::string& text) {
    return tapView(findViewWithText(text));
}

bool Window::tapViewWithAccessibilityIdentifier(const std::string& id) {
    return tapView(findViewWithAccessibilityIdentifier(id));
}

std::vector<std::string> Window::visibleTexts() {
    layoutIfNeeded();
    std::vector<std::string> texts;
    // Back to front, so texts come in drawing order, each view's before its subviews'.
    walkVisible(*this, bounds(), false, [&](View& v, const Rect&, const Shown& s) {
        if (s.hasText) texts.push_back(s.text);
        // Adds whatever readableTexts reports for the view after its own text.
        for (auto& text : readableTexts(v))
            texts.push_back(std::move(text));
        return true;
    });
    return texts;
}

std::vector<Window::Element> Window::visibleElements() {
    layoutIfNeeded();
    std::vector<Element> elements;
    walkVisible(*this, bounds(), false, [&](View& v, const Rect& visible, const Shown& s) {
        // Views with neither text nor a known kind are skipped.
        if (!s.hasText && s.kind.empty()) return true;
        Element e;
        e.kind = s.kind;
        e.text = s.text;
        e.accessibilityIdentifier = v.accessibilityIdentifier();
        // The visible part in window coordinates, not the view's full frame.
        e.frame = visible;
        if (auto* control = dynamic_cast<Control*>(&v)) {
            e.enabled = control->isEnabled();
            e.selected = control->isSelected();
        }
        elements.push_back(std::move(e));
        return true;
    });
    return elements;
}

} // namespace platform
