#include "platform/foundation/Settings.h"

#include "platform/foundation/AppData.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"

namespace platform {

namespace {

// The file as a JSON object, or nullopt (with a log line) when it is absent, unreadable or not
// an object. The user's override file is never moved or changed: it is their configuration.
std::optional<Json> readSettingsFile(const fs::path& path, bool required) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        if (required) debugLog("Settings: " + path.string() + " is missing");
        return std::nullopt;
    }
    std::optional<Json> parsed;
    if (auto text = readFile(path)) parsed = parseJson(*text);
    if (!parsed || !parsed->is_object()) {
        debugLog("Settings: " + path.string() + " is unreadable or not a JSON object; ignoring it");
        return std::nullopt;
    }
    return parsed;
}

} // namespace

const Settings& Settings::shared() {
    static Settings instance;
    static bool loaded = false;
    static unsigned generation = 0;
    if (!loaded || generation != appDataGeneration()) {
        loaded = true;
        generation = appDataGeneration();
        instance.load();
    }
    return instance;
}

void Settings::load() {
    Json values = readSettingsFile(resourcesDir() / "settings.json", true).value_or(Json::object());
    // Member by member: nested objects merge, anything else replaces (null removes).
    if (auto local = readSettingsFile(appDataDir() / "settings.json", false)) values.merge_patch(*local);
    m_values = std::move(values);
}

Json Settings::value(const std::string& path) const {
    const Json* node = &m_values;
    for (const auto& part : split(path, ".")) {
        if (!node->is_object()) return nullptr;
        auto it = node->find(part);
        if (it == node->end()) return nullptr;
        node = &*it;
    }
    return *node;
}

std::string Settings::string(const std::string& path, const std::string& fallback) const {
    Json v = value(path);
    return v.is_string() ? v.get<std::string>() : fallback;
}

} // namespace platform
