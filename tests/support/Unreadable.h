#pragma once
// Files a test cannot read, also when the tests run as root.
#include <filesystem>

namespace support {

// Makes a file unreadable (mode 000) for the calling thread while it lives, then gives the file
// its mode back. Root reads a mode-000 file through its file capabilities, so for root the calling
// thread also drops them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) from its effective set for the
// same time. active() is false when neither works; the caller should skip then.
class UnreadableFile {
  public:
    explicit UnreadableFile(std::filesystem::path file);
    ~UnreadableFile();
    UnreadableFile(const UnreadableFile&) = delete;
    UnreadableFile& operator=(const UnreadableFile&) = delete;

    bool active() const { return m_active; }

  private:
    std::filesystem::path m_file;
    unsigned m_mode = 0;
    bool m_droppedCapabilities = false;
    bool m_active = false;
};

} // namespace support
