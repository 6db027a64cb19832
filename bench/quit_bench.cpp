// Quitting the real `vuvar` window: from the moment it is asked to close to the moment its process
// has ended, asked by SIGTERM (as a desktop's session asks) or by the window's close button
// (WM_DELETE_WINDOW), at moments spread over its first seconds: its first frames, the web engine
// starting ahead of need once the first screen is up, the still login screen. Counters give the
// longest and the mean of the quits, idle and beside 8 busy processes (each a loop that never
// rests, as `stress --cpu 8` runs). Target: every quit within 200 ms. The data folder has seen this
// build (the ordinary launch: splash, then login) and points at a closed port. Needs a display:
// run it under tests/support/with-display.sh from a Release build.
#include "tests/support/ClosedPort.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/TempDir.h"

#include "bench/AppWindow.h"
#include "bench/BusyProcesses.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace {

#ifdef VUVAR_BINARY

namespace fs = std::filesystem;
using benchwindow::AppWindow;
using benchwindow::Clock;

// Seconds after the window appeared.
constexpr double kMoments[] = {0, 0.3, 0.7, 1.2, 2, 3};

enum class Ask { signal, closeButton };

void run(benchmark::State& state, Ask ask, int busy) {
    support::TempDir work("vuvar-quit");
    const fs::path home = work.path() / "home", log = work.path() / "log";
    const std::string binary = support::measuredBinary(VUVAR_BINARY);
    // No server: a closed loopback port answers at once. The first launch's guide passed, so the
    // window's launch is an ordinary one.
    Display* display = benchwindow::openWithHome(state, work.path(), home,
                                                 "127.0.0.1:" + std::to_string(support::closedPort()),
                                                 "tap 跳过\nexpect 登录\n", binary);
    if (!display) return;

    const benchload::BusyProcesses load(busy);
    double longest = 0, total = 0;
    int quits = 0, failed = 0;
    for (auto _ : state) {
        for (double moment : kMoments) {
            const pid_t pid = support::spawnQuietly({binary, "--home", home.string()}, log);
            AppWindow window(display);
            if (pid <= 0 || !window.find(pid, 60)) {
                state.SkipWithError("the window did not open (or the X server has no XDamage)");
                if (pid > 0) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
                XCloseDisplay(display);
                return;
            }
            std::this_thread::sleep_for(std::chrono::duration<double>(moment));
            const auto asked = Clock::now();
            if (ask == Ask::signal)
                kill(pid, SIGTERM);
            else
                window.close();
            int status = 0;
            waitpid(pid, &status, 0);
            const double seconds = std::chrono::duration<double>(Clock::now() - asked).count();
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
            longest = std::max(longest, seconds);
            total += seconds;
            ++quits;
        }
        state.SetIterationTime(total / quits);
    }
    state.counters["longest_quit_ms"] = longest * 1000;
    state.counters["mean_quit_ms"] = total / std::max(1, quits) * 1000;
    state.counters["not_status_0"] = failed;
    XCloseDisplay(display);
}

void BM_QuitBySignal(benchmark::State& state) {
    run(state, Ask::signal, 0);
}
void BM_QuitByCloseButton(benchmark::State& state) {
    run(state, Ask::closeButton, 0);
}
void BM_QuitBySignalBesideBusyProcesses(benchmark::State& state) {
    run(state, Ask::signal, 8);
}
void BM_QuitByCloseButtonBesideBusyProcesses(benchmark::State& state) {
    run(state, Ask::closeButton, 8);
}
BENCHMARK(BM_QuitBySignal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_QuitByCloseButton)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_QuitBySignalBesideBusyProcesses)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_QuitByCloseButtonBesideBusyProcesses)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

#else

void BM_Quit(benchmark::State& state) {
    for (auto _ : state) {
    }
    state.SkipWithError("built without the app (no vuvar executable)");
}
BENCHMARK(BM_Quit);

#endif

} // namespace

BENCHMARK_MAIN();
