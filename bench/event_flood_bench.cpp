// Floods of X events on the real `vuvar` window, kind by kind: another client sends the window (or
// has the display send it) 1,000,000 events of one kind, as fast as the display takes them (see
// tests/support/EventFlood.h for the kinds). Each row measures, on a window of its own each time:
// - tap_after_flood_ms: once the display has taken the whole flood, a finger taps the login
//   screen's staff number field, and the time from the press until the window shows the answer
//   (the keyboard comes up: the window's lower part changes) is timed as the X server sees the
//   window change (XDamage). Target: within 1 s.
// - sigterm_ms: SIGTERM is sent once the display has taken the flood's first 100,000 events, and
//   the time until the process has ended is timed; exit_status is its status (0 targeted),
//   flood_still_going whether the flood was still being sent then. Target: within 200 ms.
// - peak_mb: the app's high-water mark of memory (VmHWM) once the tapped window answered;
//   start_mb that before the flood.
// A tap with no answer, or a process that does not end, counts as its limit (kTapLimitSeconds,
// kQuitLimitSeconds; the process is then killed). Near idle and beside 8 busy processes (each a
// loop that never rests, as `stress --cpu 8` runs). The data folder has seen this build (the
// ordinary launch: splash, then login) and points at a closed port. Needs a display: run it under
// tests/support/with-display.sh from a Release build.
#include "tests/support/ClosedPort.h"
#include "tests/support/EventFlood.h"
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
#include <optional>
#include <string>
#include <thread>

namespace {

#ifdef VUVAR_BINARY

namespace fs = std::filesystem;
using benchwindow::AppWindow;
using benchwindow::Clock;
using support::FloodKind;

constexpr int kEvents = 1'000'000;
// The login screen's staff number field, in points.
constexpr double kFieldX = 200, kFieldY = 235;
// A tap that has no answer by then has none; a process that has not ended by then will not.
constexpr double kTapLimitSeconds = 30;
constexpr double kQuitLimitSeconds = 10;
// The quit signal comes once the display has taken this much of the flood.
constexpr int kLead = 100'000;

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The flood, sent by a process of its own (a client of the display like any other): its id. It
// writes a byte to `going` (when given) once the display has taken the first kLead events.
pid_t startFlood(Window window, FloodKind kind, int going = -1) {
    const pid_t child = fork();
    if (child != 0) return child;
    Display* other = benchwindow::openDisplay();
    if (!other) _exit(1);
    support::flood(other, window, kind, kLead);
    if (going >= 0 && write(going, "g", 1) != 1) _exit(1);
    support::flood(other, window, kind, kEvents - kLead);
    _exit(0);
}

// The process's end within the limit: its status, or nothing (it was killed).
std::optional<int> endOf(pid_t pid, double limitSeconds) {
    const auto end = Clock::now() + std::chrono::duration<double>(limitSeconds);
    int status = 0;
    while (Clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return std::nullopt;
}

// The window's lower third (where the keyboard comes up), as its pixels.
std::vector<unsigned long> lowerPart(Display* display, Window window) {
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    const int top = attributes.height * 2 / 3;
    XImage* image = XGetImage(display, window, 0, top, unsigned(attributes.width),
                              unsigned(attributes.height - top), AllPlanes, ZPixmap);
    std::vector<unsigned long> pixels;
    if (!image) return pixels;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
            pixels.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return pixels;
}

// From the press of a tap on the field until the window shows the keyboard; the limit when it did
// not. Pictures the window draws meanwhile for anything else are passed over.
double tapField(Display* display, AppWindow& window) {
    const auto before = lowerPart(display, window.id());
    const auto pressed = window.click(kFieldX, kFieldY) - std::chrono::milliseconds(60);
    const auto shown = window.shownWhen(
        [&] {
            const auto now = lowerPart(display, window.id());
            if (now.size() != before.size()) return true;
            std::size_t changed = 0;
            for (std::size_t i = 0; i < now.size(); ++i)
                changed += now[i] != before[i];
            return changed > now.size() / 10;
        },
        kTapLimitSeconds);
    return shown ? seconds(*shown - pressed) : kTapLimitSeconds;
}

void run(benchmark::State& state, FloodKind kind, int busy) {
    support::TempDir work("vuvar-event-flood");
    const fs::path home = work.path() / "home", log = work.path() / "log";
    const std::string binary = support::measuredBinary(VUVAR_BINARY);
    Display* display = benchwindow::openWithHome(state, work.path(), home,
                                                 "127.0.0.1:" + std::to_string(support::closedPort()),
                                                 "tap 跳过\nexpect 登录\n", binary);
    if (!display) return;

    const benchload::BusyProcesses load(busy);
    double tap = 0, quit = 0, flooding = 0, peak = 0, start = 0;
    int status = -1, stillGoing = 0;
    for (auto _ : state) {
        for (const bool tapped : {true, false}) {
            const pid_t pid = support::spawnQuietly({binary, "--home", home.string()}, log);
            AppWindow window(display);
            if (pid <= 0 || !window.find(pid, 60)) {
                state.SkipWithError("the window did not open (or the X server has no XDamage)");
                if (pid > 0) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
                XCloseDisplay(display);
                return;
            }
            window.countPictures(4); // the splash, then the login screen
            start = std::max(start, benchwindow::processMB(pid, "VmHWM"));
            const auto began = Clock::now();
            int going[2] = {-1, -1};
            if (!tapped && pipe(going) != 0) going[0] = going[1] = -1;
            const pid_t flooder = startFlood(window.id(), kind, going[1]);
            if (tapped) {
                waitpid(flooder, nullptr, 0);
                flooding = std::max(flooding, seconds(Clock::now() - began));
                tap = std::max(tap, tapField(display, window));
                peak = std::max(peak, benchwindow::processMB(pid, "VmHWM"));
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            } else {
                char byte = 0;
                close(going[1]);
                const bool started = read(going[0], &byte, 1) == 1;
                close(going[0]);
                if (!started) state.SkipWithError("the flood did not start");
                const auto signalled = Clock::now();
                kill(pid, SIGTERM);
                const auto ended = endOf(pid, kQuitLimitSeconds);
                quit = std::max(quit, ended ? seconds(Clock::now() - signalled) : kQuitLimitSeconds);
                status = ended ? *ended : -1;
                stillGoing = waitpid(flooder, nullptr, WNOHANG) == 0;
                kill(flooder, SIGKILL);
                waitpid(flooder, nullptr, 0);
            }
        }
        state.SetIterationTime(tap);
    }
    state.counters["tap_after_flood_ms"] = tap * 1000;
    state.counters["sigterm_ms"] = quit * 1000;
    state.counters["exit_status"] = status;
    state.counters["flood_still_going"] = stillGoing;
    state.counters["flood_s"] = flooding;
    state.counters["start_mb"] = start;
    state.counters["peak_mb"] = peak;
    XCloseDisplay(display);
}

void registerRows() {
    for (const auto& [kind, name] : support::kFloodKinds)
        for (const int busy : {0, 8}) {
            const std::string row =
                std::string("BM_EventFlood/") + name + (busy ? "/beside 8 busy" : "/idle");
            benchmark::RegisterBenchmark(
                row.c_str(), [kind = kind, busy](benchmark::State& state) { run(state, kind, busy); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1);
        }
}
const bool registered = (registerRows(), true);

#else

void BM_EventFlood(benchmark::State& state) {
    for (auto _ : state) {
    }
    state.SkipWithError("built without the app (no vuvar executable)");
}
BENCHMARK(BM_EventFlood);

#endif

} // namespace

BENCHMARK_MAIN();
