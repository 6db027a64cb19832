#pragma once
// The memory a step of this process takes at its peak: the process's high-water mark (VmHWM) is
// started again from what it holds now (Linux 4.0 and later), and read after the step.
#include <sys/types.h>

#include <fstream>
#include <sstream>
#include <string>

namespace support {

// A line of a /proc status file ("VmHWM", "VmRSS") in megabytes; 0 when the file is gone (its
// process has ended) or has no such line.
inline double statusLineMB(const std::string& path, const std::string& name) {
    std::ifstream status(path);
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(name + ":", 0) != 0) continue;
        std::istringstream fields(line.substr(name.size() + 1));
        double kilobytes = 0;
        fields >> kilobytes;
        return kilobytes / 1024;
    }
    return 0;
}

// That line of another process's status.
inline double processMB(pid_t pid, const std::string& name) {
    return statusLineMB("/proc/" + std::to_string(pid) + "/status", name);
}

class PeakMemory {
  public:
    PeakMemory() {
        std::ofstream("/proc/self/clear_refs") << "5";
        m_before = statusMB("VmRSS");
    }
    // The peak since the start, over what the process held then, in megabytes.
    double megabytes() const { return statusMB("VmHWM") - m_before; }

    // A line of /proc/self/status in megabytes ("VmHWM", "VmRSS").
    static double statusMB(const std::string& name) { return statusLineMB("/proc/self/status", name); }

  private:
    double m_before = 0;
};

} // namespace support
