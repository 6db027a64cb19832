/*
 * Provides the main screen, the current device and the main bundle as function-local static
 * singletons. Device fields come from a uname record that is read once and cached, unless an
 * override has been set. Bundle information values are looked up in Settings through a fixed key
 * map. The localized string table is loaded on first use and again after reload.
 */
#include "platform/ui/Device.h"

#include "platform/foundation/AppData.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"

#include <sys/utsname.h>

#include <map>

namespace platform {

namespace {

// The kernel's uname record as text; empty fields when the call fails.
struct UnameFields {
    std::string sysname;
    std::string release;
    std::string machine;
};

const UnameFields& unameFields() {
    // The lambda runs once, on the first call. Every later call returns the same cached record.
    static const UnameFields fields = [] {
        UnameFields f;
        utsname u{};
        if (::uname(&u) == 0) {
            f.sysname = u.sysname;
            f.release = u.release;
            f.machine = u.machine;
        }
        return f;
    }();
    return fields;
}

// Which settings entry stands behind each bundle information key.
const std::map<std::string, std::string>& infoKeys() {
    static const std::map<std::string, std::string> keys = {
        {"CFBundleIdentifier", "app.bundleIdentifier"},
        {"CFBundleShortVersionString", "app.shortVersion"},
        {"CFBundleVersion", "app.bundleVersion"},
        {"CFBundleDisplayName", "app.displayName"},
    };
    return keys;
}

} // namespace

Screen& Screen::main() {
    static Screen screen;
    return screen;
}

Rect Screen::applicationFrame() const {
    if (m_statusBarHidden) return bounds();
    // With the default 375 x 667 screen, this gives {0, 20, 375, 647}.
    return {0, kStatusBarHeight, m_size.width, m_size.height - kStatusBarHeight};
}

void Screen::setSize(Size points, double scale) {
    m_size = points;
    m_scale = scale;
}

Device& Device::current() {
    static Device device;
    return device;
}

std::string Device::systemName() const {
    return unameFields().sysname;
}

std::string Device::systemVersion() const {
    // An override wins. Otherwise this is the kernel release, which is empty if uname failed.
    return m_version.value_or(unameFields().release);
}

std::string Device::machineIdentifier() const {
    return m_machine.value_or(unameFields().machine);
}

std::string Device::model() const {
    if (m_model) return *m_model;
    // Without an override, the name is picked by the interface idiom only.
    return m_idiom == UserInterfaceIdiom::pad ? "iPad" : "iPhone";
}

Bundle& Bundle::main() {
    static Bundle bundle;
    return bundle;
}

std::optional<std::string> Bundle::infoValue(const std::string& key) const {
    auto it = infoKeys().find(key);
    // A key outside the map returns nullopt without asking Settings.
    if (it == infoKeys().end()) return std::nullopt;
    Json value = Settings::shared().value(it->second);
    // Missing and non-string settings values both give nullopt.
    if (!value.is_string()) return std::nullopt;
    return value.get<std::string>();
}

Json Bundle::infoDictionary() const {
    Json info = Json::object();
    // Only keys whose settings value is a string get an entry, so the result may be an empty
    // object.
    for (const auto& [key, path] : infoKeys())
        if (auto value = infoValue(key)) info[key] = *value;
    return info;
}

std::string Bundle::localizedString(const std::string& key) const {
    if (!m_loaded) {
        // The flag is set before the read, so a missing or bad file is not read again on each
        // lookup; only reload retries it.
        m_loaded = true;
        const fs::path path = resourcesDir() / "strings" / "zh-Hans.json";
        std::optional<Json> table;
        if (auto text = readFile(path)) table = parseJson(*text);
        if (table && table->is_object()) {
            m_strings = std::move(*table);
        } else {
            // Without a table every text shows its key: visible, but nothing breaks.
            debugLog("Bundle: " + path.string() + " is missing or not a JSON object; showing keys");
            m_strings = Json::object();
        }
    }
    auto it = m_strings.find(key);
    // A non-string entry falls back to the key, the same as a missing one.
    if (it == m_strings.end() || !it->is_string()) return key;
    return it->get<std::string>();
}

void Bundle::reload() {
    // Only clears the table; the next localizedString call reads the file again.
    m_loaded = false;
    m_strings = Json();
}

} // namespace platform
