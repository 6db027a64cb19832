/*
 * Lists this process's live children without heap allocation, using only fixed stack buffers and
 * raw system calls. liveChildren walks /proc/self/task with getdents64 and reads each thread's
 * children file. It confirms every listed pid through readStat and isLive before storing it.
 * isLiveChildNamed applies the same stat check to a single pid and adds a prefix match on its
 * command.
 */
#include "platform/web/EngineChildren.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace platform::webengine {

namespace {

// A small file of /proc, read whole into `buffer` and ended with a NUL; its length, or -1.
ssize_t readSmallFile(const char* path, char* buffer, std::size_t size) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    std::size_t length = 0;
    // One byte is kept back for the NUL, and reading stops at end of file, on error or when the
    // buffer is full; a longer file is cut short.
    while (length + 1 < size) {
        const ssize_t got = ::read(fd, buffer + length, size - 1 - length);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        length += std::size_t(got);
    }
    ::close(fd);
    buffer[length] = '\0';
    return ssize_t(length);
}

// Writes the number's digits at `at`; the end of what was written.
char* appendNumber(char* at, long number) {
    char digits[24];
    int count = 0;
    // The do-while writes "0" for zero; digits are collected in reverse, so 123 is gathered as
    // "321" and copied out as "123".
    do {
        digits[count++] = char('0' + number % 10);
        number /= 10;
    } while (number > 0);
    while (count > 0)
        *at++ = digits[--count];
    return at;
}

// "/proc/<pid>/<rest>" or "/proc/self/task/<pid>/<rest>" into `path` (large enough for either).
void procPath(char* path, const char* prefix, long pid, const char* rest) {
    const std::size_t prefixLength = std::strlen(prefix);
    std::memcpy(path, prefix, prefixLength);
    char* at = appendNumber(path + prefixLength, pid);
    const std::size_t restLength = std::strlen(rest);
    // The +1 also copies rest's terminating NUL, so path ends up a C string.
    std::memcpy(at, rest, restLength + 1);
}

// A process's command, state and parent as /proc/PID/stat gives them: "pid (command) state ppid
// ...". The command may hold spaces and parentheses, so it is read up to its last ")".
bool readStat(pid_t pid, Child& child, char& state, pid_t& parent) {
    char path[64];
    procPath(path, "/proc/", pid, "/stat");
    char stat[512];
    if (readSmallFile(path, stat, sizeof stat) <= 0) return false;
    const char* open = std::strchr(stat, '(');
    const char* close = std::strrchr(stat, ')');
    // Requires ") S " after the command, so close[2] is the state and close+4 starts the parent
    // id; for "42 (a b) S 7 ..." this gives command "a b", state 'S' and parent 7.
    if (!open || !close || close < open || close[1] != ' ' || !close[2]) return false;
    // Commands longer than the field are cut to 15 characters plus the NUL.
    const std::size_t length = std::min<std::size_t>(std::size_t(close - open - 1), sizeof child.command - 1);
    std::memcpy(child.command, open + 1, length);
    child.command[length] = '\0';
    state = close[2];
    parent = 0;
    for (const char* at = close + 4; *at >= '0' && *at <= '9'; ++at)
        parent = parent * 10 + (*at - '0');
    child.pid = pid;
    return true;
}

bool isLive(char state, pid_t parent) {
    // Zombie ('Z') and dead ('X') processes do not count, nor does a pid whose parent is now some
    // other process.
    return parent == ::getpid() && state != 'Z' && state != 'X';
}

// The directory entry getdents64 fills in.
struct DirectoryEntry {
    std::uint64_t inode;
    std::int64_t offset;
    unsigned short length;
    unsigned char type;
    char name[1];
};

} // namespace

std::size_t liveChildren(Child* out, std::size_t capacity) {
    std::size_t count = 0;
    const int tasks = ::open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (tasks < 0) return 0;
    // The 8-byte alignment lets the 64-bit fields of each DirectoryEntry be read in place.
    alignas(8) char entries[4096];
    for (;;) {
        const long got = ::syscall(SYS_getdents64, tasks, entries, sizeof entries);
        if (got <= 0) break;
        for (long at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const DirectoryEntry*>(entries + at);
            // Each record is advanced past by its own length before it is parsed, so a skipped
            // entry still moves on.
            at += entry->length;
            long thread = 0;
            for (const char* digit = entry->name; *digit >= '0' && *digit <= '9'; ++digit)
                thread = thread * 10 + (*digit - '0');
            if (thread == 0) continue; // "." and ".."
            char path[64];
            procPath(path, "/proc/self/task/", thread, "/children");
            char list[2048];
            // A thread that has gone (-1) or has no children (0) is passed over.
            if (readSmallFile(path, list, sizeof list) <= 0) continue;
            for (const char* c = list; *c;) {
                if (*c < '0' || *c > '9') {
                    ++c;
                    continue;
                }
                long pid = 0;
                for (; *c >= '0' && *c <= '9'; ++c)
                    pid = pid * 10 + (*c - '0');
                Child child;
                char state = 0;
                pid_t parent = 0;
                // Once capacity is reached, the remaining pids are skipped without reading their
                // stat.
                if (count == capacity || !readStat(pid_t(pid), child, state, parent) ||
                    !isLive(state, parent))
                    continue;
                child.thread = pid_t(thread);
                out[count++] = child;
            }
        }
    }
    ::close(tasks);
    return count;
}

bool isLiveChildNamed(pid_t pid, const char* name) {
    Child child;
    char state = 0;
    pid_t parent = 0;
    // Comparing only strlen(name) characters makes this a prefix match: "WebKit" matches
    // "WebKitWebProces".
    return readStat(pid, child, state, parent) && isLive(state, parent) &&
           std::strncmp(child.command, name, std::strlen(name)) == 0;
}

} // namespace platform::webengine
