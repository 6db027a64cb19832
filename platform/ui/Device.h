#pragma once
// What the phone tells about itself: the main screen, the device, the app bundle.
#include "platform/foundation/Json.h"
#include "platform/gfx/Geometry.h"

#include <optional>
#include <string>

namespace platform {

// The main screen: 375 x 667 points at scale 2 unless a test or the host picks another device
// class. The application frame is the screen without the 20-point status bar.
class Screen {
  public:
    static Screen& main();
    Rect bounds() const { return {0, 0, m_size.width, m_size.height}; }
    Rect applicationFrame() const;
    double scale() const { return m_scale; }
    void setSize(Size points, double scale = 2);
    void setStatusBarHidden(bool hidden) { m_statusBarHidden = hidden; }
    bool statusBarHidden() const { return m_statusBarHidden; }
    static constexpr double kStatusBarHeight = 20;

  private:
    Size m_size{375, 667};
    double m_scale = 2;
    bool m_statusBarHidden = false;
};

// The current device: system name and version, and the machine identifier (uname's machine field
// unless overridden, so tests can be any phone model).
// Which kind of interface the device has: a phone, or a pad (a larger screen with its own layouts).
enum class UserInterfaceIdiom { phone, pad };

class Device {
  public:
    static Device& current();
    UserInterfaceIdiom userInterfaceIdiom() const { return m_idiom; }
    void setUserInterfaceIdiom(UserInterfaceIdiom idiom) { m_idiom = idiom; }
    std::string systemName() const;
    std::string systemVersion() const;
    std::string machineIdentifier() const;
    void setMachineIdentifierOverride(std::optional<std::string> identifier) {
        m_machine = std::move(identifier);
    }
    void setSystemVersionOverride(std::optional<std::string> version) { m_version = std::move(version); }
    // The model's name: "iPhone" or "iPad" by the idiom, unless overridden ("iPhone Simulator").
    std::string model() const;
    void setModelOverride(std::optional<std::string> model) { m_model = std::move(model); }

  private:
    UserInterfaceIdiom m_idiom = UserInterfaceIdiom::phone;
    std::optional<std::string> m_machine;
    std::optional<std::string> m_version;
    std::optional<std::string> m_model;
};

// The app bundle: its information entries ("CFBundleIdentifier", "CFBundleShortVersionString",
// "CFBundleVersion", "CFBundleDisplayName", from the settings) and its localized string table
// (resources/strings/zh-Hans.json).
class Bundle {
  public:
    static Bundle& main();
    std::optional<std::string> infoValue(const std::string& key) const;
    Json infoDictionary() const;
    // The text for a key of the string table; the key itself when the table has none.
    std::string localizedString(const std::string& key) const;
    void reload();

  private:
    // Read on first use (main thread only).
    mutable Json m_strings;
    mutable bool m_loaded = false;
};

} // namespace platform
