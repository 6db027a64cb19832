// A flood of X events on the real `vuvar` window: another client changes a property of the window
// 100,000 times (1 KiB each, as fast as the display takes them), so that the display sends the
// window's connection as many events; then a finger taps the login screen's staff number field,
// and the time from the press until the window shows its answer (the field's caret and the
// keyboard) is timed as the X server sees the window change (XDamage). The flood ends when the
// display has taken its last change (a round trip on the flooding connection). The same tap on a
// window that saw no flood gives the tap's ordinary time. Target: the tap after the flood answered within
// 1 s. Idle and beside 8 busy processes (each a loop that never rests, as `stress --cpu 8` runs).
// The data folder has seen this build (the ordinary launch: splash, then login) and points at a
// closed port. Needs a display: run it under tests/support/with-display.sh from a Release build.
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
#include <vector>

namespace {

#ifdef VUVAR_BINARY

namespace fs = std::filesystem;
using benchwindow::AppWindow;
using benchwindow::Clock;

constexpr int kChanges = 100'000;
constexpr int kChangeBytes = 1024;
// The login screen's staff number field, in points.
constexpr double kFieldX = 200, kFieldY = 235;
// A tap that has no answer by then has none.
constexpr double kTapLimitSeconds = 60;

// Changes a property of the window from a connection of its own, as many times as asked, and
// returns once the display has taken them all: the seconds that took.
double flood(Window window, const char* propertyName) {
    Display* other = benchwindow::openDisplay();
    if (!other) return -1;
    const Atom property = XInternAtom(other, propertyName, False);
    // 1 KiB: 256 atoms, as a window's state is written.
    const std::vector<long> atoms(kChangeBytes / 4, long(XInternAtom(other, "_NET_WM_STATE_ABOVE", False)));
    const auto start = Clock::now();
    for (int i = 0; i < kChanges; ++i)
        XChangeProperty(other, window, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(atoms.data()), int(atoms.size()));
    XSync(other, False);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    XCloseDisplay(other);
    return seconds;
}

// From the press of a tap at a point until the window's next picture; the limit when none came.
double tap(AppWindow& window, double x, double y) {
    const auto pressed = Clock::now();
    window.click(x, y);
    // A picture shown while the finger was down counts from the moment the finger lifted.
    const double clicking = std::chrono::duration<double>(Clock::now() - pressed).count();
    const auto shown = window.nextPicture(kTapLimitSeconds);
    return shown ? clicking + *shown : kTapLimitSeconds;
}

void run(benchmark::State& state, const char* property, int busy) {
    support::TempDir work("vuvar-event-flood");
    const fs::path home = work.path() / "home", log = work.path() / "log";
    const std::string binary = support::measuredBinary(VUVAR_BINARY);
    Display* display = benchwindow::openWithHome(state, work.path(), home,
                                                 "127.0.0.1:" + std::to_string(support::closedPort()),
                                                 "tap 跳过\nexpect 登录\n", binary);
    if (!display) return;

    const benchload::BusyProcesses load(busy);
    double before = 0, after = 0, flooding = 0;
    int taps = 0;
    for (auto _ : state) {
        // A window of its own for each tap: a field that has the focus blinks its caret, which a
        // second tap's answer could not be told from.
        for (const bool flooded : {false, true}) {
            const pid_t pid = support::spawnQuietly({binary, "--home", home.string()}, log);
            AppWindow window(display);
            if (pid <= 0 || !window.find(pid, 60)) {
                state.SkipWithError("the window did not open (or the X server has no XDamage)");
                if (pid > 0) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
                XCloseDisplay(display);
                return;
            }
            window.countPictures(4); // the splash, then the login screen
            if (flooded) flooding = std::max(flooding, flood(window.id(), property));
            (flooded ? after : before) = std::max(flooded ? after : before, tap(window, kFieldX, kFieldY));
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        ++taps;
        state.SetIterationTime(after);
    }
    state.counters["tap_before_flood_ms"] = before * 1000;
    state.counters["flood_s"] = flooding;
    state.counters["tap_after_flood_ms"] = after * 1000;
    state.counters["taps"] = taps;
    XCloseDisplay(display);
}

// A property of no meaning to the window, and the window's state, which the window reads anew at
// each change.
void BM_TapAfterEventFlood(benchmark::State& state) {
    run(state, "VUVAR_FLOOD", 0);
}
void BM_TapAfterEventFloodBesideBusyProcesses(benchmark::State& state) {
    run(state, "VUVAR_FLOOD", 8);
}
void BM_TapAfterWindowStateFlood(benchmark::State& state) {
    run(state, "_NET_WM_STATE", 0);
}
void BM_TapAfterWindowStateFloodBesideBusyProcesses(benchmark::State& state) {
    run(state, "_NET_WM_STATE", 8);
}
BENCHMARK(BM_TapAfterEventFlood)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_TapAfterEventFloodBesideBusyProcesses)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_TapAfterWindowStateFlood)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_TapAfterWindowStateFloodBesideBusyProcesses)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

#else

void BM_TapAfterEventFlood(benchmark::State& state) {
    for (auto _ : state) {
    }
    state.SkipWithError("built without the app (no vuvar executable)");
}
BENCHMARK(BM_TapAfterEventFlood);

#endif

} // namespace

BENCHMARK_MAIN();
