#pragma once
// Files and folders a test cannot read or write, also when the tests run as root, and a disk that
// is full.
#include <sys/resource.h>

#include <filesystem>

namespace support {

// Takes permission bits away from a file or folder for the calling thread while it lives, then
// gives it its mode back. Root passes permissions through its file capabilities, so for root the
// calling thread also drops them (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) from its effective set for
// the same time. active() is false when neither works; the caller should skip then.
class RestrictedPath {
  public:
    ~RestrictedPath();
    RestrictedPath(const RestrictedPath&) = delete;
    RestrictedPath& operator=(const RestrictedPath&) = delete;

    bool active() const { return m_active; }

  protected:
    // `stillAllowed` says whether the calling thread can still do what the bits taken away forbid.
    RestrictedPath(std::filesystem::path path, unsigned takenBits,
                   bool (*stillAllowed)(const std::filesystem::path&));

  private:
    std::filesystem::path m_path;
    unsigned m_mode = 0;
    bool m_droppedCapabilities = false;
    bool m_active = false;
};

// A file nobody can read (mode 000).
class UnreadableFile : public RestrictedPath {
  public:
    explicit UnreadableFile(std::filesystem::path file);
};

// A read-only folder (nothing can be created, renamed or deleted in it) or file.
class ReadOnlyPath : public RestrictedPath {
  public:
    explicit ReadOnlyPath(std::filesystem::path path);
};

// Limits the size of files this process may write, for one scope. Writing past it fails with
// EFBIG (even for root), which is how a full disk looks to the writer. The limit is the whole
// process's: hold it only while the test's own thread writes.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace support
