/*
 * Keeps a list of target-actions, each with an id and an event mask, and turns a touch sequence
 * into control events. A touch that begins on an enabled control starts tracking. Moves and the
 * end of the touch then check whether the finger is still within the bounds grown by kTouchSlop,
 * and that drives the highlight and picks the inside or outside event. The enabled, selected and
 * highlighted flags combine into the state bitmask, and each change calls stateDidChange once.
 */
#include "platform/ui/Control.h"

#include <algorithm>

namespace platform {

std::shared_ptr<Control> Control::create(const Rect& frame) {
    return platform::make<Control>(frame);
}

Control::Control(CreateKey key, const Rect& frame) : View(key, frame) {}

int Control::addTarget(Action action, unsigned events) {
    // Ids start at 1 and only grow, so an id is never reused. Removing an unknown id does nothing.
    int id = m_nextId++;
    m_targets.push_back({id, events, std::move(action)});
    return id;
}

int Control::addTarget(std::function<void()> action, unsigned events) {
    return addTarget([action = std::move(action)](Control&) { action(); }, events);
}

void Control::removeTarget(int id) {
    m_targets.erase(
        std::remove_if(m_targets.begin(), m_targets.end(), [id](const Target& t) { return t.id == id; }),
        m_targets.end());
}

void Control::removeTargetsForEvents(unsigned events) {
    // Clears only the given bits from each target. For example, a target for
    // TouchDown|TouchUpInside keeps TouchUpInside after removeTargetsForEvents(TouchDown). Targets
    // left with no events are then erased.
    for (auto& t : m_targets)
        t.events &= ~events;
    m_targets.erase(
        std::remove_if(m_targets.begin(), m_targets.end(), [](const Target& t) { return t.events == 0; }),
        m_targets.end());
}

bool Control::hasActionsForEvents(unsigned events) const {
    return std::any_of(m_targets.begin(), m_targets.end(),
                       [events](const Target& t) { return t.events & events; });
}

void Control::sendActionsForControlEvents(unsigned events) {
    // An action may close the screen holding this control; keep it alive until all ran.
    auto keep = weak_from_this().lock();
    // Iterates over a copy, so an action that adds or removes targets cannot break the loop. A
    // target added during the run does not fire in this round.
    auto targets = m_targets;
    for (auto& t : targets)
        if ((t.events & events) && t.action) t.action(*this);
}

void Control::setEnabled(bool enabled) {
    if (m_enabled == enabled) return;
    m_enabled = enabled;
    // Clearing the highlight here, rather than through setHighlighted, keeps stateDidChange to a
    // single call.
    if (!enabled) m_highlighted = false;
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (m_selected == selected) return;
    m_selected = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (m_highlighted == highlighted) return;
    m_highlighted = highlighted;
    stateDidChange();
}

unsigned Control::state() const {
    // For example, highlighted and selected gives 1|4 = 5.
    unsigned s = ControlStateNormal;
    if (m_highlighted) s |= ControlStateHighlighted;
    if (!m_enabled) s |= ControlStateDisabled;
    if (m_selected) s |= ControlStateSelected;
    return s;
}

void Control::setContentHorizontalAlignment(ControlContentHorizontalAlignment a) {
    m_hAlign = a;
    setNeedsLayout();
}

void Control::setContentVerticalAlignment(ControlContentVerticalAlignment a) {
    m_vAlign = a;
    setNeedsLayout();
}

void Control::touchesBegan(const std::vector<Touch>& touches) {
    // m_tracking stays false, so the moves and the end of this touch also go to View.
    if (!m_enabled) return View::touchesBegan(touches);
    m_tracking = true;
    m_touchInside = true;
    setHighlighted(true);
    unsigned events = ControlEventTouchDown;
    if (!touches.empty() && touches.front().tapCount > 1) events |= ControlEventTouchDownRepeat;
    sendActionsForControlEvents(events);
}

void Control::touchesMoved(const std::vector<Touch>& touches) {
    if (!m_tracking) return View::touchesMoved(touches);
    if (touches.empty()) return;
    Point p = touches.front().locationInView(this);
    // A negative inset grows the rect. On a 44-point-high control, a finger at y = 100 is still
    // inside, since the limit is 44 + 70 = 114.
    m_touchInside = bounds().insetBy(-kTouchSlop, -kTouchSlop).contains(p);
    setHighlighted(m_touchInside);
    sendActionsForControlEvents(m_touchInside ? ControlEventTouchDragInside : ControlEventTouchDragOutside);
}

void Control::touchesEnded(const std::vector<Touch>& touches) {
    if (!m_tracking) return View::touchesEnded(touches);
    m_tracking = false;
    if (!touches.empty()) {
        Point p = touches.front().locationInView(this);
        // With no touches, the result of the last move decides inside or outside.
        m_touchInside = bounds().insetBy(-kTouchSlop, -kTouchSlop).contains(p);
    }
    setHighlighted(false);
    sendActionsForControlEvents(m_touchInside ? ControlEventTouchUpInside : ControlEventTouchUpOutside);
}

void Control::touchesCancelled(const std::vector<Touch>& touches) {
    // TouchCancel is sent whether or not the finger was inside.
    if (!m_tracking) return View::touchesCancelled(touches);
    m_tracking = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEventTouchCancel);
}

} // namespace platform
