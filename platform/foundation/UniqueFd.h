#pragma once
// A file descriptor with one owner, closed when its owner goes, so that no path out of a function
// leaves one open. close() closes it at once and says whether that succeeded: a file written
// through it is only safe on disk once it has.
#include <unistd.h>

#include <utility>

namespace platform {

class UniqueFd {
  public:
    explicit UniqueFd(int fd = -1) : m_fd(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    // Hands the descriptor over: no longer closed here.
    int release() { return std::exchange(m_fd, -1); }
    // Closes the one held (if any) and holds `fd` instead.
    void reset(int fd = -1) {
        if (const int old = std::exchange(m_fd, fd); old >= 0) ::close(old);
    }
    // Closes now and says whether the close succeeded.
    bool close() {
        const int fd = std::exchange(m_fd, -1);
        return fd < 0 || ::close(fd) == 0;
    }

  private:
    int m_fd;
};

} // namespace platform
