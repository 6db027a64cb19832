#pragma once
// The keychain stand-in: a separate file (keychain.json, mode 0600) in the app data directory
// for secrets and the device identifier, written atomically.
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace platform {

class Keychain {
  public:
    // The keychain of the current app data directory (reopened when the directory changes).
    static Keychain& standard();
    explicit Keychain(std::filesystem::path file);

    std::optional<std::string> get(const std::string& key) const;
    // nullopt removes the item. Returns false when the file could not be written as usual (a full
    // disk, a read-only folder); the run keeps the value in memory. A removed item must not wait on
    // the disk for the next run all the same, so when the usual write fails the file is rewritten
    // in place, or emptied, or deleted, whichever works first: see removedItemLeftOnDisk. Only the
    // app's own file (regular, this user's, no other name) is written through; any other loses its
    // name.
    bool set(const std::string& key, const std::optional<std::string>& value);
    // Whether the file may still hold an item this run removed: neither the file nor its folder
    // could be written. A later write that reaches the file ends it.
    bool removedItemLeftOnDisk(const std::string& key) const { return m_leftOnDisk.contains(key); }
    // A random identifier made on first use and kept across runs.
    std::string deviceIdentifier();
    const std::filesystem::path& file() const { return m_file; }

  private:
    void load();
    std::string fileText() const;
    bool save();
    bool eraseRemovedFromDisk() const;
    std::filesystem::path m_file;
    std::map<std::string, std::string> m_items;
    // The file at start was damaged and could not be moved aside: never write over it.
    bool m_readOnly = false;
    std::set<std::string> m_leftOnDisk;
};

} // namespace platform
