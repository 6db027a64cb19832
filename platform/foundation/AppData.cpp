#include "platform/foundation/AppData.h"

#include "platform/foundation/Log.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::mutex g_dirMutex;
std::optional<fs::path> g_override;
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

void syncDirectory(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // The rename is done; a folder that cannot be synced only makes it less durable.
    (void)::fsync(fd);
    ::close(fd);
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
        std::lock_guard lock(g_dirMutex);
        dir = g_override ? *g_override : defaultAppDataDir();
    }
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) ensureDirectory(dir);
    return dir;
}

void setAppDataDir(const fs::path& dir) {
    {
        std::lock_guard lock(g_dirMutex);
        if (dir.empty())
            g_override.reset();
        else
            g_override = dir;
    }
    if (!dir.empty()) ensureDirectory(dir);
    ++g_generation;
}

std::optional<fs::path> appDataDirOverride() {
    std::lock_guard lock(g_dirMutex);
    return g_override;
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
    if (path.filename().empty()) return false;
    fs::path dir = path.parent_path();
    if (dir.empty()) dir = ".";
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return false;

    // mkostemp opens with O_CREAT|O_EXCL under a unique name beside the target, so the rename
    // below stays within one file system and no two writers share a temporary file.
    std::string tmpl = (dir / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
    int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) return false;
    auto fail = [&](bool open) {
        if (open) ::close(fd);
        ::unlink(tmpl.c_str());
        return false;
    };
    // fchmod is not filtered by the umask, so the file gets exactly the bits asked for.
    if (::fchmod(fd, static_cast<mode_t>(mode & 07777)) != 0) return fail(true);
    if (!writeAll(fd, bytes)) return fail(true);
    if (::fsync(fd) != 0) return fail(true);
    if (::close(fd) != 0) return fail(false);
    if (::rename(tmpl.c_str(), path.c_str()) != 0) return fail(false);
    syncDirectory(dir);
    return true;
}

std::optional<std::string> readFile(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string out;
    if (S_ISREG(st.st_mode) && st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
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

std::optional<Json> loadStoreFile(const fs::path& path, const std::function<bool(const Json&)>& valid) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return Json::object();

    std::optional<Json> parsed;
    if (auto text = readFile(path)) parsed = parseJson(*text);
    if (parsed && parsed->is_object() && (!valid || valid(*parsed))) return std::move(*parsed);

    const std::string name = path.filename().string();
    if (auto aside = moveAside(path)) {
        debugLog("AppData: " + name + " is unreadable or damaged; moved aside to " + aside->string() +
                 ", starting empty");
        return Json::object();
    }
    const int err = errno;
    debugLog("AppData: " + name + " is unreadable or damaged and could not be moved aside (" +
             std::string(std::strerror(err)) + "); keeping it and not writing over it");
    return std::nullopt;
}

std::string storeFileText(const Json& values) {
    return values.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

} // namespace platform
