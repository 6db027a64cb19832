#include "platform/foundation/AppData.h"

#include "platform/foundation/AtomicFileWriter.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/ProcessEnd.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

// Background work reads the data directory (picture files, the address book) up to the last moment
// of the process: what it reads is never destroyed.
struct DirOverride {
    std::mutex mutex;
    std::optional<fs::path> dir;
};
DirOverride& dirOverride() {
    static auto* state = new DirOverride();
    return *state;
}
std::atomic<unsigned> g_generation{0};

std::optional<std::string> env(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    return std::string(v);
}

fs::path homeDir() {
    if (auto home = env("HOME")) return *home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    // No home at all (a bare service account): the working directory is all that is left.
    return fs::current_path();
}

void ensureDirectory(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) debugLog("AppData: cannot create " + dir.string() + ": " + ec.message());
}

// write(2) until everything is out; false on any error.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// read(2) to the end or until more than maxBytes came; false on any error.
bool readAll(int fd, std::string& out, std::size_t maxBytes) {
    char buf[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        out.append(buf, static_cast<std::size_t>(n));
        if (out.size() > maxBytes) return true;
    }
}

std::string largerThan(std::size_t maxBytes) {
    return "larger than " + std::to_string(maxBytes) + " bytes";
}

void syncDirectory(const fs::path& dir) {
    UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The rename is done; a folder that cannot be synced only makes it less durable.
    if (fd) (void)::fsync(fd.get());
}

// The name writeFileAtomically gives its temporary files beside `path`, up to the random part.
std::string temporaryPrefix(const fs::path& path) {
    return "." + path.filename().string() + ".tmp-";
}

// Removes the temporary files an interrupted write of `path` left beside it.
void removeStaleTemporaries(const fs::path& path) {
    const std::string prefix = temporaryPrefix(path);
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(path.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix) || !entry.is_regular_file(ec)) continue;
        if (fs::remove(entry.path(), ec))
            debugLog("AppData: removed " + name + ", left behind by an interrupted write");
    }
}

// removeFromFolder below the folder open as `folder`.
bool removeAt(int folder, const char* name, int depth) {
    if (::unlinkat(folder, name, 0) == 0 || errno == ENOENT) return true;
    // Linux says EISDIR of a folder (POSIX allows EPERM).
    if ((errno != EISDIR && errno != EPERM) || depth > 64) return false;
    UniqueFd fd(::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) return false;
    DIR* dir = ::fdopendir(fd.get());
    if (!dir) return false;
    fd.release(); // the stream owns it now
    bool removed = true;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view entryName = entry->d_name;
        if (entryName == "." || entryName == "..") continue;
        removed = removeAt(::dirfd(dir), entry->d_name, depth + 1) && removed;
    }
    ::closedir(dir);
    return removed && ::unlinkat(folder, name, AT_REMOVEDIR) == 0;
}

bool pathTaken(const fs::path& p) {
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0 || errno != ENOENT;
}

} // namespace

fs::path defaultAppDataDir() {
    if (auto home = env("VUVAR_HOME")) return *home;
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    if (auto xdg = env("XDG_DATA_HOME"); xdg && fs::path(*xdg).is_absolute()) return fs::path(*xdg) / "vuvar";
    return homeDir() / ".local" / "share" / "vuvar";
}

fs::path appDataDir() {
    fs::path dir;
    {
        DirOverride& o = dirOverride();
        std::lock_guard lock(o.mutex);
        dir = o.dir ? *o.dir : defaultAppDataDir();
    }
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) ensureDirectory(dir);
    return dir;
}

void setAppDataDir(const fs::path& dir) {
    {
        DirOverride& o = dirOverride();
        std::lock_guard lock(o.mutex);
        if (dir.empty())
            o.dir.reset();
        else
            o.dir = dir;
    }
    if (!dir.empty()) ensureDirectory(dir);
    ++g_generation;
}

std::optional<fs::path> appDataDirOverride() {
    DirOverride& o = dirOverride();
    std::lock_guard lock(o.mutex);
    return o.dir;
}

unsigned appDataGeneration() {
    return g_generation.load();
}

fs::path resourcesDir() {
    if (auto dir = env("VUVAR_RESOURCES")) return *dir;
#ifdef VUVAR_RESOURCES_DIR
    return VUVAR_RESOURCES_DIR;
#else
    return fs::current_path() / "resources";
#endif
}

bool writeFileAtomically(const fs::path& path, std::string_view bytes, unsigned mode) {
    const FileWrite write;
    AtomicFileWriter writer(path, mode);
    return writer.append(bytes) && writer.commit();
}

AtomicFileWriter::AtomicFileWriter(fs::path path, unsigned mode) : m_path(std::move(path)) {
    if (m_path.filename().empty()) return;
    fs::path dir = m_path.parent_path();
    if (dir.empty()) dir = ".";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return;
    // mkostemp opens with O_CREAT|O_EXCL under a unique name beside the target, so the rename
    // stays within one file system and no two writers share a temporary file.
    m_temporary = (dir / (temporaryPrefix(m_path) + "XXXXXX")).string();
    m_fd.reset(::mkostemp(m_temporary.data(), O_CLOEXEC));
    if (!m_fd) return;
    // fchmod is not filtered by the umask, so the file gets exactly the bits asked for.
    if (::fchmod(m_fd.get(), static_cast<mode_t>(mode & 07777)) != 0) discard();
}

AtomicFileWriter::~AtomicFileWriter() {
    discard();
}

void AtomicFileWriter::discard() {
    if (!m_fd) return;
    m_fd.reset();
    ::unlink(m_temporary.c_str());
}

bool AtomicFileWriter::append(std::string_view bytes) {
    if (!m_fd) return false;
    if (!writeAll(m_fd.get(), bytes)) {
        discard();
        return false;
    }
    m_size += bytes.size();
    return true;
}

bool AtomicFileWriter::commit(bool sync) {
    if (!m_fd) return false;
    const FileWrite write;
    UniqueFd fd = std::move(m_fd);
    const bool written = !sync || ::fsync(fd.get()) == 0;
    if (!fd.close() || !written || ::rename(m_temporary.c_str(), m_path.c_str()) != 0) {
        ::unlink(m_temporary.c_str());
        return false;
    }
    if (!sync) return true;
    fs::path dir = m_path.parent_path();
    syncDirectory(dir.empty() ? fs::path(".") : dir);
    return true;
}

RegularFile::RegularFile(const fs::path& path, std::size_t maxBytes) : m_status(open(path, maxBytes)) {}

FileRead::Status RegularFile::open(const fs::path& path, std::size_t maxBytes) {
    using Status = FileRead::Status;
    auto fail = [this](Status status, std::string problem) {
        m_problem = std::move(problem);
        return status;
    };
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer forever.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR) return fail(Status::Missing, std::strerror(err));
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            return fail(Status::NotRegular, "not a regular file");
        return fail(Status::Unreadable, std::strerror(err));
    }
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) return fail(Status::Unreadable, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail(Status::NotRegular, "not a regular file");
    if (st.st_size > 0 && static_cast<std::uintmax_t>(st.st_size) > maxBytes)
        return fail(Status::TooLarge, largerThan(maxBytes));
    m_size = static_cast<std::uint64_t>(std::max<off_t>(st.st_size, 0));
    m_modifiedSeconds = st.st_mtim.tv_sec;
    m_modifiedNanoseconds = st.st_mtim.tv_nsec;
    m_fd = std::move(fd);
    return Status::Read;
}

RegularFile::~RegularFile() = default;

std::int64_t RegularFile::readAt(std::uint64_t offset, void* into, std::size_t length) const {
    if (!m_fd) return -1;
    if (offset >= m_size) return 0;
    length = std::size_t(std::min<std::uint64_t>(length, m_size - offset));
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n =
            ::pread(m_fd.get(), static_cast<char*>(into) + done, length - done, off_t(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break; // cut shorter since it was opened
        done += std::size_t(n);
    }
    return std::int64_t(done);
}

bool RegularFile::changedSinceOpened() const {
    struct stat st;
    if (!m_fd || ::fstat(m_fd.get(), &st) != 0) return true;
    return static_cast<std::uint64_t>(std::max<off_t>(st.st_size, 0)) != m_size ||
           st.st_mtim.tv_sec != m_modifiedSeconds || st.st_mtim.tv_nsec != m_modifiedNanoseconds;
}

FileRead readRegularFile(const fs::path& path, std::size_t maxBytes) {
    using Status = FileRead::Status;
    RegularFile file(path, maxBytes);
    if (!file.isOpen()) return {file.status(), {}, file.problem()};
    FileRead read{Status::Read, {}, {}};
    if (file.size() > 0) read.text.reserve(static_cast<std::size_t>(file.size()));
    // The size is checked again while reading: the file may grow meanwhile.
    if (!readAll(file.m_fd.get(), read.text, maxBytes)) return {Status::Unreadable, {}, std::strerror(errno)};
    if (read.text.size() > maxBytes) return {Status::TooLarge, {}, largerThan(maxBytes)};
    return read;
}

std::optional<std::string> readFile(const fs::path& path, std::size_t maxBytes) {
    FileRead file = readRegularFile(path, maxBytes);
    if (file.status == FileRead::Status::Read) return std::move(file.text);
    if (file.status != FileRead::Status::Missing)
        debugLog("AppData: not reading " + path.filename().string() + " (" + file.problem + ")");
    return std::nullopt;
}

bool appendToFile(const fs::path& path, std::string_view bytes, std::string* problem) {
    auto fail = [problem](std::string why) {
        if (problem) *problem = std::move(why);
        return false;
    };
    const FileWrite write;
    // O_NONBLOCK: a FIFO without a reader refuses at once (ENXIO) instead of waiting for one.
    UniqueFd fd(
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644));
    if (!fd) return fail(std::strerror(errno));
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) return fail(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail("not a regular file");
    if (!writeAll(fd.get(), bytes)) return fail(std::strerror(errno));
    return true;
}

std::optional<fs::path> moveAside(const fs::path& path) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    const std::string base = path.string() + ".corrupt-" + stamp;

    for (int n = 0; n < 10000; ++n) {
        fs::path target = n == 0 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        // RENAME_NOREPLACE: never lose an earlier damaged copy to a race on the same name.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return target;
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) return std::nullopt;
        // A file system without RENAME_NOREPLACE: check, then rename.
        if (pathTaken(target)) continue;
        if (::rename(path.c_str(), target.c_str()) == 0) return target;
        return std::nullopt;
    }
    return std::nullopt;
}

std::size_t removeTemporariesWrittenBefore(const fs::path& folder, fs::file_time_type before) {
    std::size_t removed = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // ".<name>.tmp-XXXXXX", as temporaryPrefix names them.
        const auto tmp = name.rfind(".tmp-");
        if (name.size() < 2 || name[0] != '.' || tmp == std::string::npos || tmp == 0 ||
            name.size() - tmp != std::string_view(".tmp-XXXXXX").size())
            continue;
        std::error_code fileEc;
        if (!entry.is_regular_file(fileEc) || entry.last_write_time(fileEc) >= before || fileEc) continue;
        if (fs::remove(entry.path(), fileEc)) {
            ++removed;
            debugLog("AppData: removed " + name + ", left behind by an interrupted write");
        }
    }
    return removed;
}

bool removeFromFolder(const fs::path& folder, const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return false;
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd && removeAt(fd.get(), name.c_str(), 0);
}

std::optional<Json> loadStoreFile(const fs::path& path, const std::function<bool(const Json&)>& valid) {
    removeStaleTemporaries(path);
    const std::string name = path.filename().string();
    FileRead file = readRegularFile(path);
    if (file.status == FileRead::Status::Missing) return Json::object();
    if (file.status != FileRead::Status::Read) {
        // Nothing says the file is damaged: keep it for a later run that can read it.
        debugLog("AppData: " + name + " cannot be read (" + file.problem +
                 "); leaving it as it is and keeping this run's values in memory only");
        return std::nullopt;
    }

    std::string problem;
    std::optional<Json> parsed = parseJson(file.text, &problem);
    if (parsed && !parsed->is_object()) problem = "not a JSON object";
    if (parsed && parsed->is_object() && valid && !valid(*parsed)) problem = "unexpected values";
    if (parsed && problem.empty()) return std::move(*parsed);

    if (auto aside = moveAside(path)) {
        debugLog("AppData: " + name + " is damaged (" + problem + "); moved aside to " + aside->string() +
                 ", starting empty");
        return Json::object();
    }
    const int err = errno;
    debugLog("AppData: " + name + " is damaged (" + problem + ") and could not be moved aside (" +
             std::string(std::strerror(err)) + "); keeping it and not writing over it");
    return std::nullopt;
}

std::string storeFileText(const Json& values) {
    // Compact: indentation would grow with the square of the nesting depth.
    return writeJson(values) + "\n";
}

} // namespace platform
