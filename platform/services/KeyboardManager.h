#pragma once
// The keyboard-avoidance manager: four global switches, and what they do to every text input
// (field or view) of the app while it is edited:
//   enable                     the screen moves so that the input (or, in a web page, its focused
//                              field) stays above the keyboard: its
//                              scroll view scrolls (with room added below for the keyboard),
//                              then, if that is not enough, the top screen's view moves up; all
//                              goes back when the keyboard hides
//   enableAutoToolbar          a toolbar above the keyboard: previous and next (the inputs of the
//                              screen in reading order), the input's placeholder, and "完成"
//                              (done), which ends the editing
//   shouldResignOnTouchOutside a tap outside the text inputs (and outside buttons and the
//                              keyboard) ends the editing
//   shouldToolbarUsesTextFieldTintColor  the toolbar's buttons take the input's tint colour
//                              (black otherwise)
// The switches are read when an input begins editing and whenever the keyboard shows. Screens
// turn them on while they show and off when they leave; every setter call is recorded.
//
// Main thread only. The manager watches the text inputs from its first use on.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class KeyboardManager {
  public:
    // How far above the keyboard the edited input is kept (points).
    static constexpr double kKeyboardDistanceFromTextField = 10;

    static KeyboardManager& shared();
    // Back to the manager's defaults (enabled with its toolbar, the other two off), nothing
    // recorded, every moved view back in place.
    void reset();

    bool enable() const { return m_enable; }
    void setEnable(bool on) { change("enable", m_enable, on); }
    bool enableAutoToolbar() const { return m_enableAutoToolbar; }
    void setEnableAutoToolbar(bool on) { change("enableAutoToolbar", m_enableAutoToolbar, on); }
    bool shouldResignOnTouchOutside() const { return m_shouldResignOnTouchOutside; }
    void setShouldResignOnTouchOutside(bool on) {
        change("shouldResignOnTouchOutside", m_shouldResignOnTouchOutside, on);
    }
    bool shouldToolbarUsesTextFieldTintColor() const { return m_shouldToolbarUsesTextFieldTintColor; }
    void setShouldToolbarUsesTextFieldTintColor(bool on) {
        change("shouldToolbarUsesTextFieldTintColor", m_shouldToolbarUsesTextFieldTintColor, on);
    }
    // The app's one way of switching the manager for a screen: enabled, automatic toolbar,
    // resign on touch outside, the input's tint for the toolbar, then the automatic toolbar
    // once more, all to the same value.
    void setSwitches(bool on);

    // Every setter call in order (switch name, value), including those that changed nothing.
    const std::vector<std::pair<std::string, bool>>& changes() const { return m_changes; }

  private:
    struct Behaviour;

    KeyboardManager();
    ~KeyboardManager();
    void change(const char* name, bool& flag, bool on);

    bool m_enable = true;
    bool m_enableAutoToolbar = true;
    bool m_shouldResignOnTouchOutside = false;
    bool m_shouldToolbarUsesTextFieldTintColor = false;
    std::vector<std::pair<std::string, bool>> m_changes;
    std::shared_ptr<Behaviour> m_behaviour;
};

} // namespace platform
