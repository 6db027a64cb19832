#pragma once
// A file written atomically a piece at a time.
#include "platform/foundation/UniqueFd.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// What writeFileAtomically (AppData.h) does, a piece at a time, for bytes that come as they come (a
// download): they go to a temporary file beside `path`, which takes its place only at commit().
// Dropped without a commit, or after a failure, the temporary file is removed and any previous file
// stays as it was.
class AtomicFileWriter {
  public:
    explicit AtomicFileWriter(std::filesystem::path path, unsigned mode = 0644);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    // Whether the temporary file is open and every write so far went through.
    bool ok() const { return bool(m_fd); }
    bool append(std::string_view bytes);
    // fsync, rename, fsync of the folder; false (the temporary file removed) on failure. Without
    // `sync`, only the rename: a reader never sees a part-written file, but a power cut may leave
    // the new file damaged (for a copy that can be made again).
    bool commit(bool sync = true);
    std::size_t size() const { return m_size; }

  private:
    void discard();
    std::filesystem::path m_path;
    std::string m_temporary;
    UniqueFd m_fd;
    std::size_t m_size = 0;
};

} // namespace platform
