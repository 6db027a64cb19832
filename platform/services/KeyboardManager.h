#pragma once
// The keyboard-avoidance manager's global switches. Screens turn them on while they show and off
// when they leave; the stand-in keeps the switches and records every change.
#include <string>
#include <utility>
#include <vector>

namespace platform {

class KeyboardManager {
  public:
    static KeyboardManager& shared();
    // Back to the manager's defaults (enabled with its toolbar, the other two off), nothing recorded.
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

    // Every setter call in order (switch name, value), including those that changed nothing.
    const std::vector<std::pair<std::string, bool>>& changes() const { return m_changes; }

  private:
    KeyboardManager() = default;
    void change(const char* name, bool& flag, bool on) {
        flag = on;
        m_changes.emplace_back(name, on);
    }

    bool m_enable = true;
    bool m_enableAutoToolbar = true;
    bool m_shouldResignOnTouchOutside = false;
    bool m_shouldToolbarUsesTextFieldTintColor = false;
    std::vector<std::pair<std::string, bool>> m_changes;
};

} // namespace platform
