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

// This process's environment, with the sanitizers of a started program told to report code by its
// address alone. At its end a sanitized program looks up the names of the code of every leak it is
// told to ignore (the system libraries'), which starts the symbolizer on the app's executable of more
// than a hundred megabytes: about a second of the processor at each of the tests' launches. Those
// leaks are told by library, which needs no names; errorsNamed names the code when a test fails.
inline std::vector<std::string> addressOnlyEnvironment() {
    std::vector<std::string> variables;
    bool found = false;
    for (char** variable = environ; *variable; ++variable) {
        std::string text = *variable;
        if (text.rfind("ASAN_OPTIONS=", 0) == 0) {
            found = true;
            text += ":symbolize=0";
        }
        variables.push_back(std::move(text));
    }
    if (!found) variables.push_back("ASAN_OPTIONS=symbolize=0");
    return variables;
}

// What a started program wrote to its error output, the code of a sanitizer's report named (by
// asan_symbolize, which comes with clang; as written where it is missing).
inline std::string errorsNamed(const std::filesystem::path& errors) {
    const auto readAll = [](std::FILE* from) {
        std::string text;
        char buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, from)) > 0;)
            text.append(buffer, got);
        return text;
    };
    const std::string command = "asan_symbolize -d 2>/dev/null < '" + errors.string() + "'";
    if (std::FILE* named = popen(command.c_str(), "r")) {
        std::string text = readAll(named);
        if (pclose(named) == 0) return text;
    }
    std::string text;
    if (std::FILE* file = std::fopen(errors.c_str(), "rb")) {
        text = readAll(file);
        std::fclose(file);
    }
    return text;
}

// Starts the program (args[0]) with its arguments, its output to /dev/null and its errors to
// `errors` (also /dev/null when empty), in addressOnlyEnvironment; its process id, or -1 when it
// could not start.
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
    std::vector<std::string> variables = addressOnlyEnvironment();
    std::vector<char*> envp;
    for (auto& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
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
