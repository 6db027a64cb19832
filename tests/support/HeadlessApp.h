#pragma once
// The app's executable run headless on a tour script, as a process of its own: for what only a
// whole process shows (its start-up time, being killed).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace support {

// The executable a benchmark measures: $VUVAR_MEASURED_BINARY when set (another build, to compare
// the two), else `built`.
inline std::string measuredBinary(const std::string& built) {
    const char* other = std::getenv("VUVAR_MEASURED_BINARY");
    return other && *other ? other : built;
}

// Starts the program (args[0]) with its arguments, its output to /dev/null and its errors to
// `errors` (also /dev/null when empty); its process id, or -1 when it could not start.
inline pid_t spawnQuietly(std::vector<std::string> args, const std::filesystem::path& errors = {}) {
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errors.empty() ? "/dev/null" : errors.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // posix_spawn shares this process's memory until the program starts, and the kernel keeps the
    // peak resident memory of what was shared as the child's own starting peak (its ru_maxrss):
    // ours is set back to what we hold now, so that a child's peak is its own and not, say, the
    // peak of a benchmark that made a large picture before starting it.
    if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

class HeadlessApp {
  public:
    // Starts `binary --headless --script SCRIPT --shots SHOTS --home HOME`, its output to /dev/null
    // and its errors to `errors` (also /dev/null when empty).
    HeadlessApp(const std::string& binary, const std::filesystem::path& home,
                const std::filesystem::path& script, const std::filesystem::path& shots,
                const std::filesystem::path& errors = {})
        : m_pid(spawnQuietly({binary, "--headless", "--script", script.string(), "--shots", shots.string(),
                              "--home", home.string()},
                             errors)) {}
    HeadlessApp(const HeadlessApp&) = delete;
    HeadlessApp& operator=(const HeadlessApp&) = delete;
    ~HeadlessApp() {
        kill();
        wait();
    }

    bool started() const { return m_pid > 0; }
    // Its exit code; -1 when it was killed or could not start. With `usage`, what the process
    // used (its peak resident memory in ru_maxrss).
    int wait(struct rusage* usage = nullptr) {
        if (m_pid <= 0) return -1;
        int status = 0;
        const pid_t pid = m_pid;
        m_pid = 0;
        if (wait4(pid, &status, 0, usage) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void kill() {
        if (m_pid > 0) ::kill(m_pid, SIGKILL);
    }

  private:
    pid_t m_pid = -1;
};

} // namespace support
