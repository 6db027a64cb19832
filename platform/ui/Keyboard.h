#pragma once
// The on-screen keyboard. While a text input is edited it shows at the bottom of that input's
// window, above everything else there (alerts included, as the phone's keyboard is): its keys,
// drawn with their labels, type into the input when tapped, and the input's accessory view (a
// toolbar) sits on top of them. So a tap where the keyboard is reaches the keyboard, never the
// screen under it.
//
// Screens hear about it through the notifications, whose userInfo carries the frame (screen
// coordinates, [x, y, w, h], the accessory view included) and the animation duration:
//   {"UIKeyboardFrameBeginUserInfoKey": [...], "UIKeyboardFrameEndUserInfoKey": [...],
//    "UIKeyboardAnimationDurationUserInfoKey": 0.25, "UIKeyboardAnimationCurveUserInfoKey": 7}
// The keys are 216 points high; a Chinese keyboard has a 36-point input-method bar within those
// 216. A text input showing it posts will-show then did-show (again when the focus moves to
// another input); the last one resigning posts will-hide then did-hide.
#include "platform/gfx/Geometry.h"
#include "platform/ui/KeyInput.h"

#include <memory>

namespace platform {

class KeyboardView;
class View;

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
    // Where the keyboard is when shown, in screen coordinates: the keys and the accessory view
    // above them.
    Rect frame() const;
    // The keys alone (the bottom 216 points of the frame).
    Rect keysFrame() const;
    KeyboardType type() const { return m_type; }
    ReturnKeyType returnKeyType() const { return m_returnKeyType; }
    // A Chinese keyboard (its input-method bar is drawn at the top of the 216 points).
    bool isChinese() const { return m_chinese; }
    void setChinese(bool chinese) { m_chinese = chinese; }
    // The input the keys go to (the first responder), if any.
    KeyInput* input() const { return m_input; }
    // What is shown: the keys with the accessory view on top; in the input's window while the
    // keyboard is up.
    const std::shared_ptr<KeyboardView>& view();

    // Called by text inputs as they become and stop being first responder. Showing reads the
    // input's keyboard type, return key and accessory view.
    void show(KeyInput* input);
    void hide(KeyInput* input);
    // Back to hidden without telling anyone (a text input going away, test fixtures).
    void reset();

  private:
    Keyboard() = default;
    double accessoryHeight() const;
    void detachView();

    bool m_visible = false;
    bool m_chinese = false;
    KeyboardType m_type = KeyboardType::defaultType;
    ReturnKeyType m_returnKeyType = ReturnKeyType::defaultKey;
    KeyInput* m_input = nullptr;
    std::shared_ptr<View> m_accessory;
    std::shared_ptr<KeyboardView> m_view;
};

} // namespace platform
