#include "platform/foundation/Settings.h"

#include "platform/foundation/AppData.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"

namespace platform {

namespace {

// The file as a JSON object, or nullopt (with a log line) when it is absent, cannot be read or
// is not a JSON object within the nesting bound. The user's override file is never moved or
// changed: it is their configuration.
std::optional<Json> readSettingsFile(const fs::path& path, bool required) {
    FileRead file = readRegularFile(path);
    if (file.status == FileRead::Status::Missing) {
        if (required) debugLog("Settings: " + path.string() + " is missing");
        return std::nullopt;
    }
    if (file.status != FileRead::Status::Read) {
        debugLog("Settings: " + path.string() + " cannot be read (" + file.problem + "); ignoring it");
        return std::nullopt;
    }
    std::string problem;
    std::optional<Json> parsed = parseJson(file.text, &problem);
    if (parsed && !parsed->is_object()) problem = "not a JSON object";
    if (!parsed || !parsed->is_object()) {
        debugLog("Settings: " + path.string() + " is damaged (" + problem + "); ignoring it");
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
