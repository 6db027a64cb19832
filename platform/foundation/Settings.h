#pragma once
// Build constants (production host, service keys and identifiers): resources/settings.json,
// overridden member by member by settings.json in the app data directory.
#include "platform/foundation/Json.h"

#include <string>

namespace platform {

class Settings {
  public:
    // The settings of the current app data directory (reloaded when the directory changes).
    static const Settings& shared();
    // Reads a dotted path ("server.productionHost"); fallback when absent or not a string.
    std::string string(const std::string& path, const std::string& fallback = {}) const;
    Json value(const std::string& path) const;
    const Json& all() const { return m_values; }
    void load();

  private:
    Json m_values = Json::object();
};

} // namespace platform
