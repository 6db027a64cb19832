#pragma once
// Temporary folders for tests: removed with everything in them when the object goes.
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
// before (an override or the environment's) comes back when it goes.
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
