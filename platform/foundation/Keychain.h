#pragma once
// The keychain stand-in: a separate file (keychain.json, mode 0600) in the app data directory
// for secrets and the device identifier, written atomically.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace platform {

class Keychain {
  public:
    // The keychain of the current app data directory (reopened when the directory changes).
    static Keychain& standard();
    explicit Keychain(std::filesystem::path file);

    std::optional<std::string> get(const std::string& key) const;
    // nullopt removes the item. Returns false when the write failed.
    bool set(const std::string& key, const std::optional<std::string>& value);
    // A random identifier made on first use and kept across runs.
    std::string deviceIdentifier();
    const std::filesystem::path& file() const { return m_file; }

  private:
    void load();
    bool save();
    std::filesystem::path m_file;
    std::map<std::string, std::string> m_items;
    // The file at start was damaged and could not be moved aside: never write over it.
    bool m_readOnly = false;
};

} // namespace platform
