#pragma once
// Turns a desktop's mouse and keyboard into the phone's touches and keys on a window: a press and
// release that barely moved is a tap, a press that moves is a finger dragging, the wheel drags
// the scroll view under the pointer, typed and composed text goes to the first responder, Enter
// is the return key and Backspace the delete key. The on-screen keyboard is part of the window:
// a press on it presses its keys. The desktop's editing keys edit the text being edited: Tab and
// Shift+Tab move to the next and the previous input of the screen, the arrows, Home and End move
// the caret (with Shift they select), Delete deletes forward, and select all, copy, cut and
// paste go through the platform's pasteboard (in the window, the desktop's clipboard).
#include "platform/gfx/Geometry.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class KeyInput;
class Window;
} // namespace platform

namespace vuvar {

class InputRouter {
  public:
    enum class EditKey { tab, left, right, up, down, home, end, deleteForward };

    static constexpr double kTapSlop = 4;    // points a press may wander and still be a tap
    static constexpr double kWheelStep = 40; // points scrolled per wheel notch

    // Each returns whether the app may look different afterwards. Positions are in points.
    bool press(platform::Window& window, platform::Point point);
    bool move(platform::Window& window, platform::Point point);
    bool release(platform::Window& window, platform::Point point);
    // Notches up (positive) or down (negative) at the pointer's last position.
    bool wheel(platform::Window& window, double notches);
    // Input-method text being composed (empty: the composition was dropped).
    bool compose(platform::Window& window, const std::string& text);
    // Text committed by the keyboard or the input method.
    bool commit(platform::Window& window, const std::string& text);
    bool returnKey(platform::Window& window);
    bool backspace(platform::Window& window);
    // An editing key; shift selects (arrows, Home, End) or goes backwards (Tab).
    bool editKey(platform::Window& window, EditKey key, bool shift);
    bool selectAll(platform::Window& window);
    bool copy(platform::Window& window);
    bool cut(platform::Window& window);
    bool paste(platform::Window& window);

    bool isComposing() const { return m_composing; }

  private:
    bool edit(platform::Window& window, const std::function<bool(platform::KeyInput&)>& action);

    bool m_pressed = false;
    bool m_moved = false;
    bool m_composing = false;
    platform::Point m_downAt;
    platform::Point m_pointer;
};

} // namespace vuvar
