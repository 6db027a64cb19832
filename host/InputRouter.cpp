/*
 * Turns raw input into calls on the platform window: presses, moves and releases into touches,
 * wheel notches into drags of a scroll view, and input-method text, Enter, Backspace and editing
 * keys into text-input actions. State carries across calls: the last pointer position, which the
 * wheel uses, and whether a press is held and has moved past kTapSlop. It also tracks whether the
 * input method is composing, which keeps Enter, Backspace and the editing keys from the input.
 * Each method returns whether the event was used.
 */
#include "host/InputRouter.h"

#include "platform/foundation/Lifetime.h"
#include "platform/ui/KeyInput.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInputOrder.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace vuvar {

using platform::Point;

namespace {

// The nearest scroll view under the point that can scroll vertically.
std::shared_ptr<platform::ScrollView> scrollViewAt(platform::Window& window, Point point) {
    // Layout first, so the hit test and the offsets match the current frames.
    window.layoutIfNeeded();
    auto hit = window.hitTest(point);
    // Walks up from the hit view. A disabled scroll view, or one with no vertical range, is passed
    // over, so an outer one can scroll instead.
    for (platform::View* v = hit.get(); v; v = v->superviewPtr()) {
        auto* scroll = dynamic_cast<platform::ScrollView*>(v);
        if (!scroll || !scroll->isScrollEnabled()) continue;
        if (scroll->maximumContentOffset().y > scroll->minimumContentOffset().y)
            return platform::sharedFrom<platform::ScrollView>(scroll);
    }
    return nullptr;
}

} // namespace

bool InputRouter::press(platform::Window& window, Point point) {
    m_pointer = point;
    m_pressed = true;
    // m_downAt keeps the press point for the slop test and for a tap's release.
    m_moved = false;
    m_downAt = point;
    window.touchDown(point);
    return true;
}

bool InputRouter::move(platform::Window& window, Point point) {
    m_pointer = point;
    if (!m_pressed) return false;
    // A hand on a mouse trembles: small moves keep a press a tap.
    if (!m_moved && std::hypot(point.x - m_downAt.x, point.y - m_downAt.y) < kTapSlop) return false;
    m_moved = true;
    window.touchMove(point);
    return true;
}

bool InputRouter::release(platform::Window& window, Point point) {
    m_pointer = point;
    if (!m_pressed) return false;
    m_pressed = false;
    // A press that never left the slop ends where it began, so a trembling tap lands on what was
    // pressed.
    window.touchUp(m_moved ? point : m_downAt);
    return true;
}

// A notch is a short drag of the scroll view under the pointer, kept within the content so that
// it never pulls a refresh by accident.
bool InputRouter::wheel(platform::Window& window, double notches) {
    // No wheel while a press is held, so it cannot disturb a touch under way.
    if (m_pressed || notches == 0) return false;
    auto view = scrollViewAt(window, m_pointer);
    if (!view) return false;
    double from = view->contentOffset().y;
    // Positive notches move the offset toward the minimum. Clamping to the content range means
    // that at an end, to equals from and the notch goes unused.
    double to = std::clamp(from - notches * kWheelStep, view->minimumContentOffset().y,
                           view->maximumContentOffset().y);
    if (to == from) return false;
    // The drag covers exactly the clamped distance from - to, so it stays within the content.
    view->drag({0, 0}, {0, from - to}, 4);
    return true;
}

bool InputRouter::compose(platform::Window& window, const std::string& text) {
    bool taken = window.setMarkedText(text);
    // Composing holds only while the window took non-empty marked text. Empty marked text ends it.
    m_composing = taken && !text.empty();
    return taken;
}

bool InputRouter::commit(platform::Window& window, const std::string& text) {
    // Committing ends composing even when the window does not take the text.
    m_composing = false;
    return window.typeText(text);
}

// While the input method composes, Enter and Backspace belong to it.
bool InputRouter::returnKey(platform::Window& window) {
    return !m_composing && window.pressReturn();
}

bool InputRouter::backspace(platform::Window& window) {
    return !m_composing && window.deleteBackward();
}

bool InputRouter::editKey(platform::Window& window, EditKey key, bool shift) {
    using platform::CaretMovement;
    return edit(window, [&](platform::KeyInput& input) {
        switch (key) {
        case EditKey::tab:
            // Tab moves to the next text input and Shift+Tab to the previous. It needs a first
            // responder, yet counts as used either way.
            if (auto view = window.firstResponder())
                platform::moveToNeighbouringTextInput(*view, shift ? -1 : 1);
            break;
        case EditKey::deleteForward:
            input.deleteForward();
            break;
        default: {
            static const std::map<EditKey, CaretMovement> movements{
                {EditKey::left, CaretMovement::left},      {EditKey::right, CaretMovement::right},
                {EditKey::up, CaretMovement::up},          {EditKey::down, CaretMovement::down},
                {EditKey::home, CaretMovement::lineStart}, {EditKey::end, CaretMovement::lineEnd},
            };
            input.moveCaret(movements.at(key), shift);
        }
        }
        return true;
    });
}

bool InputRouter::selectAll(platform::Window& window) {
    return edit(window, [](platform::KeyInput& input) {
        input.selectAll();
        return true;
    });
}

bool InputRouter::copy(platform::Window& window) {
    return edit(window, [](platform::KeyInput& input) { return input.copy(); });
}

bool InputRouter::cut(platform::Window& window) {
    return edit(window, [](platform::KeyInput& input) { return input.cut(); });
}

bool InputRouter::paste(platform::Window& window) {
    return edit(window, [](platform::KeyInput& input) {
        // Counted as used once asked, whatever the pasteboard answers.
        input.pasteFromPasteboard();
        return true;
    });
}

// The editing keys act on the input being edited, unless the input method is composing.
bool InputRouter::edit(platform::Window& window, const std::function<bool(platform::KeyInput&)>& action) {
    // While composing, or with no input being edited, the action is not run and false is returned.
    auto* input = m_composing ? nullptr : window.keyInput();
    if (!input || !action(*input)) return false;
    // Layout after a successful action, so the window's frames reflect the edit before the method
    // returns.
    window.layoutIfNeeded();
    return true;
}

} // namespace vuvar
