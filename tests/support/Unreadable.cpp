#include "tests/support/Unreadable.h"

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

bool canOpen(const std::filesystem::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

} // namespace

UnreadableFile::UnreadableFile(std::filesystem::path file) : m_file(std::move(file)) {
    struct stat st {};
    if (::stat(m_file.c_str(), &st) != 0) return;
    m_mode = st.st_mode & 07777;
    if (::chmod(m_file.c_str(), 0) != 0) return;
    if (canOpen(m_file) && ::geteuid() == 0) m_droppedCapabilities = setFileCapabilities(false);
    m_active = !canOpen(m_file);
}

UnreadableFile::~UnreadableFile() {
    if (m_droppedCapabilities) setFileCapabilities(true);
    ::chmod(m_file.c_str(), m_mode);
}

} // namespace support
