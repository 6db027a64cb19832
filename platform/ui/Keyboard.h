#pragma once
// The on-screen keyboard. It is not a view: screens cannot hit it, they only hear about it
// through the notifications, whose userInfo carries the frame (screen coordinates, [x, y, w, h])
// and the animation duration:
//   {"UIKeyboardFrameBeginUserInfoKey": [...], "UIKeyboardFrameEndUserInfoKey": [...],
//    "UIKeyboardAnimationDurationUserInfoKey": 0.25, "UIKeyboardAnimationCurveUserInfoKey": 7}
// Its height is fixed at 216 points; a Chinese keyboard has a 36-point input-method bar within
// those 216. A text input showing it posts will-show then did-show (again when the focus moves
// to another input); the last one resigning posts will-hide then did-hide.
#include "platform/gfx/Geometry.h"
#include "platform/ui/KeyInput.h"

namespace platform {

class Keyboard {
  public:
    static constexpr double kHeight = 216;
    static constexpr double kInputMethodBarHeight = 36;
    static constexpr double kAnimationDuration = 0.25;
    static constexpr const char* kWillShowNotification = "UIKeyboardWillShowNotification";
    static constexpr const char* kDidShowNotification = "UIKeyboardDidShowNotification";
    static constexpr const char* kWillHideNotification = "UIKeyboardWillHideNotification";
    static constexpr const char* kDidHideNotification = "UIKeyboardDidHideNotification";
    static constexpr const char* kFrameBeginKey = "UIKeyboardFrameBeginUserInfoKey";
    static constexpr const char* kFrameEndKey = "UIKeyboardFrameEndUserInfoKey";
    static constexpr const char* kDurationKey = "UIKeyboardAnimationDurationUserInfoKey";
    static constexpr const char* kCurveKey = "UIKeyboardAnimationCurveUserInfoKey";

    static Keyboard& shared();

    bool isVisible() const { return m_visible; }
    // Where the keyboard is when shown, in screen coordinates.
    Rect frame() const;
    KeyboardType type() const { return m_type; }
    // A Chinese keyboard (its input-method bar is drawn at the top of the 216 points).
    bool isChinese() const { return m_chinese; }
    void setChinese(bool chinese) { m_chinese = chinese; }
    // The input the keys go to (the first responder), if any.
    KeyInput* input() const { return m_input; }

    // Called by text inputs as they become and stop being first responder.
    void show(KeyInput* input, KeyboardType type);
    void hide(KeyInput* input);
    // Back to hidden without telling anyone (a text input going away, test fixtures).
    void reset();

  private:
    bool m_visible = false;
    bool m_chinese = false;
    KeyboardType m_type = KeyboardType::defaultType;
    KeyInput* m_input = nullptr;
};

} // namespace platform
