// The window host at rest: how often the real `vuvar` window draws a new picture, and how much of a
// processor it takes, while the steward looks at a screen and does nothing. The app signs in
// (a headless sign-in tour first stores the password, so the window signs in from the splash)
// against the stand-in server started in this process; the window then shows:
//  - the home page with its advert carousel flipping (the carousel's slide has to be drawn);
//  - the home page covered by the messages pushed over it (nothing changes: the target is none);
//  - the steward tab, another still screen (the target is none).
// The pictures are counted from outside, as the X server sees the window change (XDamage), the
// processor time and the wakes from /proc: those of the main thread, and those of all the
// process's threads together (a still screen's target: fewer than 0.5 a second). At the end the
// window is asked to close (SIGTERM, as a desktop's session does) and the time until the process
// has ended is its quit time. Needs a display: run it under tests/support/with-display.sh from a
// Release build; under load, beside `stress --cpu 8`.
#include "tests/support/DevServer.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/TempDir.h"

#include "bench/AppWindow.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

#ifdef VUVAR_BINARY

namespace fs = std::filesystem;
using benchwindow::AppWindow;
using benchwindow::Clock;
constexpr double kMeasureSeconds = 15;

// The process's processor time so far, in seconds (user and system).
double cpuSeconds(pid_t pid) {
    std::string stat = benchwindow::readFile("/proc/" + std::to_string(pid) + "/stat");
    auto close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoll(field);
        if (i == 15) stime = std::stoll(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// How often a thread of the process has been switched in so far: each time it went to sleep
// (voluntary) or was preempted (involuntary), it had been woken or run.
long long threadSwitches(pid_t pid, const std::string& thread) {
    std::istringstream status(
        benchwindow::readFile("/proc/" + std::to_string(pid) + "/task/" + thread + "/status"));
    long long switches = 0;
    for (std::string line; std::getline(status, line);) {
        for (const char* key : {"voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:"})
            if (line.rfind(key, 0) == 0) switches += std::stoll(line.substr(std::strlen(key)));
    }
    return switches;
}

long long mainThreadSwitches(pid_t pid) {
    return threadSwitches(pid, std::to_string(pid));
}

// The same for all the process's threads together (the network thread, the picture queues, the web
// engine's threads...): a thread that ended meanwhile takes its count along.
long long processSwitches(pid_t pid) {
    long long switches = 0;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec))
        switches += threadSwitches(pid, task.path().filename().string());
    return switches;
}

void BM_IdleWindow(benchmark::State& state) {
    auto server = support::DevServer::start();
    support::TempDir work("vuvar-idle-window");
    const fs::path home = work.path() / "home", log = work.path() / "log";
    const std::string binary = support::measuredBinary(VUVAR_BINARY);
    Display* display =
        benchwindow::openWithHome(state, work.path(), home, server->host(),
                                  benchwindow::readFile(fs::path(VUVAR_TOURS_DIR) / "login.tour"), binary);
    if (!display) return;

    for (auto _ : state) {
        const pid_t pid = support::spawnQuietly({binary, "--home", home.string()}, log);
        AppWindow window(display);
        if (pid <= 0 || !window.find(pid, 30)) {
            state.SkipWithError("the window did not open (or the X server has no XDamage)");
            break;
        }
        // The splash, the sign-in and the home page's data.
        window.countPictures(12);
        auto measure = [&](const char* name) {
            const double cpu = cpuSeconds(pid);
            const long long mainSwitches = mainThreadSwitches(pid), switches = processSwitches(pid);
            const int pictures = window.countPictures(kMeasureSeconds);
            state.counters[std::string(name) + "_main_wakeups_per_s"] =
                double(mainThreadSwitches(pid) - mainSwitches) / kMeasureSeconds;
            state.counters[std::string(name) + "_wakeups_per_s"] =
                double(processSwitches(pid) - switches) / kMeasureSeconds;
            state.counters[std::string(name) + "_redraws_per_s"] = pictures / kMeasureSeconds;
            state.counters[std::string(name) + "_cpu_percent"] =
                100 * (cpuSeconds(pid) - cpu) / kMeasureSeconds;
        };
        measure("home");
        window.click(350, 42); // the messages, pushed over the home page
        window.countPictures(5);
        measure("covered_home");
        window.click(18, 42); // back
        window.countPictures(2);
        window.click(140, 645); // the steward tab
        window.countPictures(3);
        measure("still_screen");

        const auto asked = Clock::now();
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        state.counters["quit_ms"] = 1000 * std::chrono::duration<double>(Clock::now() - asked).count();
        state.SetIterationTime(kMeasureSeconds * 3);
    }
    XCloseDisplay(display);
}
BENCHMARK(BM_IdleWindow)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

#else

void BM_IdleWindow(benchmark::State& state) {
    for (auto _ : state) {
    }
    state.SkipWithError("built without the app (no vuvar executable)");
}
BENCHMARK(BM_IdleWindow);

#endif

} // namespace

BENCHMARK_MAIN();
