#include "tests/support/Unreadable.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace support {

namespace {

constexpr unsigned kFileCapabilities = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// Raises or lowers the file capabilities in the calling thread's effective set (they stay
// permitted, so they can come back). False when the thread cannot change them.
bool setFileCapabilities(bool on) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    if (on)
        data[0].effective |= data[0].permitted & kFileCapabilities;
    else
        data[0].effective &= ~kFileCapabilities;
    return ::syscall(SYS_capset, &header, data) == 0;
}

// Whether the calling thread can open the file for reading.
bool canOpen(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// Whether the calling thread can change what is in the folder, or write to the file.
bool canWrite(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        std::string probe = (path / ".write-probe-XXXXXX").string();
        int fd = ::mkstemp(probe.data());
        if (fd < 0) return false;
        ::close(fd);
        ::unlink(probe.c_str());
        return true;
    }
    int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

} // namespace

RestrictedPath::RestrictedPath(std::filesystem::path path, unsigned takenBits,
                               bool (*stillAllowed)(const std::filesystem::path&))
    : m_path(std::move(path)) {
    struct stat st {};
    if (::stat(m_path.c_str(), &st) != 0) return;
    m_mode = st.st_mode & 07777;
    if (::chmod(m_path.c_str(), m_mode & ~takenBits) != 0) return;
    if (stillAllowed(m_path) && ::geteuid() == 0) m_droppedCapabilities = setFileCapabilities(false);
    m_active = !stillAllowed(m_path);
}

RestrictedPath::~RestrictedPath() {
    if (m_droppedCapabilities) setFileCapabilities(true);
    ::chmod(m_path.c_str(), m_mode);
}

UnreadableFile::UnreadableFile(std::filesystem::path file)
    : RestrictedPath(std::move(file), 07777, canOpen) {}

ReadOnlyPath::ReadOnlyPath(std::filesystem::path path) : RestrictedPath(std::move(path), 0222, canWrite) {}

FileSizeLimit::FileSizeLimit(rlim_t bytes) {
    m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &m_old);
    rlimit limit = m_old;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldHandler);
}

} // namespace support
