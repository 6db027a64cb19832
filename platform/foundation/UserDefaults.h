#pragma once
// The persistent key-value store (one JSON file, defaults.json, in the app data directory).
// Every setter writes through to disk at once, atomically. Keys are arbitrary text and never
// become file names. A damaged file at start is moved aside and the store starts empty; a file
// that cannot be read is left alone and the store keeps its values in memory only; nothing is
// silently overwritten.
//
// The whole file is rewritten on every setter, so a single value is bounded: one nested deeper
// than the JSON bound allows (the file adds a level) or larger than kMaxValueBytes written out is
// refused with a log line and the key keeps what it held.
#include "platform/foundation/Json.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

class UserDefaults {
  public:
    // The store of the current app data directory (reopened when the directory changes).
    static UserDefaults& standard();
    explicit UserDefaults(std::filesystem::path file);

    static constexpr std::size_t kMaxValueBytes = 1024 * 1024;

    // The stored value, or null when absent.
    Json objectForKey(const std::string& key) const;
    // Stores value; a null value removes the key. Returns false when the value was refused (over
    // a bound: nothing changes) or the write failed (the previous file stays as it was and the
    // value is kept in memory).
    bool setObject(const std::string& key, const Json& value);
    bool removeObjectForKey(const std::string& key);

    std::optional<std::string> stringForKey(const std::string& key) const; // strings only
    std::int64_t integerForKey(const std::string& key) const;              // number or numeric string, else 0
    bool boolForKey(const std::string& key) const;                         // NO when absent
    double doubleForKey(const std::string& key) const;                     // 0.0 when absent
    float floatForKey(const std::string& key) const { return static_cast<float>(doubleForKey(key)); }

    bool setInteger(const std::string& key, std::int64_t v) { return setObject(key, v); }
    bool setBool(const std::string& key, bool v) { return setObject(key, v); }
    bool setDouble(const std::string& key, double v) { return setObject(key, v); }
    bool setString(const std::string& key, const std::optional<std::string>& v);

    // Already on disk after every setter; kept for callers that ask for it.
    bool synchronize();
    const std::filesystem::path& file() const { return m_file; }
    const Json& dictionaryRepresentation() const { return m_values; }

  private:
    void load();
    bool save();
    std::filesystem::path m_file;
    Json m_values = Json::object();
    // The file at start was damaged and could not be moved aside: never write over it.
    bool m_readOnly = false;
};

} // namespace platform
