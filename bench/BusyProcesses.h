#pragma once
// A busy machine for the benchmarks that measure beside one: processes that each keep a processor
// busy, as `stress --cpu N` runs them.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace benchload {

// Processes that keep a processor busy each, for as long as this lives.
class BusyProcesses {
  public:
    explicit BusyProcesses(int count) {
        const pid_t parent = getpid();
        for (int i = 0; i < count; ++i) {
            const pid_t child = fork();
            if (child == 0) {
                // They end with the benchmark however it ends (a crash, a signal, a closed pipe).
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                if (getppid() != parent) _exit(0);
                volatile unsigned long spin = 0;
                for (;;)
                    spin = spin + 1;
            }
            if (child > 0) m_children.push_back(child);
        }
    }
    ~BusyProcesses() {
        for (pid_t child : m_children)
            kill(child, SIGKILL);
        for (pid_t child : m_children)
            waitpid(child, nullptr, 0);
    }
    BusyProcesses(const BusyProcesses&) = delete;
    BusyProcesses& operator=(const BusyProcesses&) = delete;

  private:
    std::vector<pid_t> m_children;
};

} // namespace benchload
