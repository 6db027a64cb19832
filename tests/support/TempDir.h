#pragma once
// Temporary folders for tests: removed with everything in them when the object goes. Those a
// death test's child makes (it runs its test from the start and dies without unwinding) go in a
// folder of its parent's, which the parent removes.
#include <filesystem>
#include <optional>
#include <string>

namespace support {

class TempDir {
  public:
    explicit TempDir(const std::string& prefix = "vuvar-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }

  private:
    std::filesystem::path m_path;
};

// A fresh temporary app data directory for the lifetime of the object; the data directory in use
// before (an override or the environment's) comes back when it goes, or when a home that began
// later and is still in use goes.
class TempHome {
  public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::filesystem::path& path() const { return m_dir.path(); }

  private:
    TempDir m_dir;
    std::optional<std::filesystem::path> m_previous;
};

} // namespace support
