#pragma once
// The app data directory and atomic file writes.
#include "platform/foundation/Json.h"
#include "platform/foundation/UniqueFd.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

namespace fs = std::filesystem;

// $VUVAR_HOME, else $XDG_DATA_HOME/vuvar, else ~/.local/share/vuvar; created on first use.
// setAppDataDir overrides it (the hosts' --home and the tests' temporary directories) and makes
// the stores that live there (user defaults, keychain, settings) reopen from the new place.
// An empty path drops the override and goes back to the environment.
fs::path appDataDir();
void setAppDataDir(const fs::path& dir);
// The override set by setAppDataDir, if any (so a test can put back what it found).
std::optional<fs::path> appDataDirOverride();
// Where the environment says the data directory is, ignoring any override; not created.
fs::path defaultAppDataDir();
// Bumped whenever the data directory changes, so stores know to reopen.
unsigned appDataGeneration();

// The read-only resources folder (named pictures, strings, settings): $VUVAR_RESOURCES, else the
// source tree's resources/ the build was made from.
fs::path resourcesDir();

// Writes bytes to path atomically: a temporary file beside it, fsync, rename, fsync of the
// folder. Creates missing parent folders. `mode` is the new file's permission bits.
// Returns false (and leaves any previous file untouched) on failure.
bool writeFileAtomically(const fs::path& path, std::string_view bytes, unsigned mode = 0644);
// Removes the temporary files that interrupted atomic writes (writeFileAtomically,
// AtomicFileWriter) left in a folder, those last written before `before`: a write still under
// way has written its own since. Returns how many were removed.
std::size_t removeTemporariesWrittenBefore(const fs::path& folder, fs::file_time_type before);
// Removes what stands at `name` in `folder`: a file, a link (never what it points to), or a folder
// with all it holds. Each step goes through a descriptor of the folder above it, opened without
// following a link, so nothing outside `folder` is reached even if a link takes a folder's place
// meanwhile. False, leaving what could not be removed, when it could not all be removed (or a
// folder in it is nested more than 64 deep).
bool removeFromFolder(const fs::path& folder, const std::string& name);
// What reading a file the app keeps its data in found.
struct FileRead {
    enum class Status {
        Read,       // `text` holds the whole file
        Missing,    // nothing there
        NotRegular, // a FIFO, folder, device or socket: never read
        TooLarge,   // larger than the reader's bound: not read
        Unreadable, // there, but it could not be read (permission denied, I/O error)
    };
    Status status = Status::Missing;
    std::string text;
    std::string problem; // for the log: why it was not read
};

// What a reader takes at most unless it says otherwise: far above any store or log the app
// writes, far below what would exhaust memory.
inline constexpr std::size_t kMaxDataFileBytes = 16u * 1024u * 1024u;

// Reads a regular file whole, if it holds at most maxBytes. The one way the app reads its files:
// it never blocks (a FIFO in the file's place is reported, not read) and never reads a device
// (a link to /dev/zero would otherwise fill memory).
FileRead readRegularFile(const fs::path& path, std::size_t maxBytes = kMaxDataFileBytes);
// The same when only the text matters: nullopt when it was not read.
std::optional<std::string> readFile(const fs::path& path, std::size_t maxBytes = kMaxDataFileBytes);

// A regular file opened under readRegularFile's rules, to be read a piece at a time: the way to
// read a file too large to hold whole (a phone's photo of tens of megabytes). Closed when it goes.
class RegularFile {
  public:
    // Opens the file if it is a regular one of at most maxBytes; `status()` says what was found.
    RegularFile(const fs::path& path, std::size_t maxBytes);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    // Read: the file is open. Otherwise why not, with `problem()` for the log.
    FileRead::Status status() const { return m_status; }
    const std::string& problem() const { return m_problem; }
    bool isOpen() const { return m_status == FileRead::Status::Read; }
    // Its length when it was opened: nothing past it is read.
    std::uint64_t size() const { return m_size; }
    // Up to `length` bytes at `offset`, fewer only at the end of that length (or of a file cut
    // shorter since); how many were read, or -1 on an error.
    std::int64_t readAt(std::uint64_t offset, void* into, std::size_t length) const;
    // Whether the file was changed since it was opened (its length or its modification time), or
    // that can no longer be told.
    bool changedSinceOpened() const;

  private:
    friend FileRead readRegularFile(const fs::path& path, std::size_t maxBytes);
    FileRead::Status open(const fs::path& path, std::size_t maxBytes);
    UniqueFd m_fd;
    std::string m_problem;
    std::uint64_t m_size = 0;
    std::int64_t m_modifiedSeconds = 0, m_modifiedNanoseconds = 0;
    FileRead::Status m_status; // last: opening sets the others
};

// Appends bytes to a regular file, creating it (mode 0644) when missing, under the same rules as
// readRegularFile: anything else in its place is refused at once rather than waited on. False,
// with the reason in *problem when given, when nothing was appended.
bool appendToFile(const fs::path& path, std::string_view bytes, std::string* problem = nullptr);

// Moves a damaged file aside as "<name>.corrupt-<YYYYmmdd-HHMMSS>[-n]" and returns the new path.
std::optional<fs::path> moveAside(const fs::path& path);

// Opens a store's JSON file (user defaults, keychain) and removes the temporary files an
// interrupted write of it left behind.
//  - A missing file gives an empty object.
//  - A file that was read but is damaged (not JSON, nested too deep, not an object, fails
//    `valid`) is moved aside, logged, and gives an empty object.
//  - A file that cannot be read (permission denied, not a regular file) is left exactly as it
//    is and logged; so is a damaged file that could not be moved away. Both give nullopt: the
//    caller then runs on an in-memory store and must not write over the file.
std::optional<Json> loadStoreFile(const fs::path& path,
                                  const std::function<bool(const Json&)>& valid = nullptr);
// The text a store writes: compact JSON, UTF-8 as it is (invalid sequences replaced, never thrown).
std::string storeFileText(const Json& values);

} // namespace platform
