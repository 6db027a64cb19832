// The first web page of a run in the real `vuvar` window, seen from outside: signed in against the
// stand-in server, the home page's web function tapped (a click on the X display) once the window
// has shown the home page for a while, so that the engine has started ahead of need. The pictures
// of the page's slide are timed as the X server sees the window change (XDamage): the longest time
// between two of them while the slide runs, and the minor page faults of the window's main thread
// from the tap until two seconds later. The same for an ordinary screen pushed onto the home page's
// navigation stack (the messages, from the button at the top right). A display of 60 Hz shows a
// picture every 16.7 ms: the target for both slides near idle is no gap over 17.5 ms. Idle and
// beside 8 busy processes (each a loop that never rests, as `stress --cpu 8` runs). Needs a display:
// run it under tests/support/with-display.sh from a Release build. The last row needs neither:
// it times how late this machine's own timer wakes a sleeping thread, which bounds what the
// slides can meet (a frame's picture is shown when the window's thread wakes for it).
#include "tests/support/DevServer.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/TempDir.h"

#include "bench/AppWindow.h"
#include "bench/BusyProcesses.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

namespace {

#ifdef VUVAR_BINARY

namespace fs = std::filesystem;

// The minor page faults of a thread so far.
long minorFaults(pid_t pid, pid_t thread) {
    const std::string stat =
        benchwindow::readFile("/proc/" + std::to_string(pid) + "/task/" + std::to_string(thread) + "/stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    for (int i = 3; i <= 10 && rest >> field; ++i)
        if (i == 10) return std::stol(field);
    return 0;
}

// Whether the process has started a web process of the engine's (a page was made).
bool hasWebProcess(pid_t pid) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string stat = benchwindow::readFile(entry.path() / "stat");
        const auto open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        std::istringstream rest(stat.substr(close + 2));
        std::string state, ppid;
        rest >> state >> ppid;
        if (ppid == std::to_string(pid) && stat.compare(open + 1, 13, "WebKitWebProc") == 0) return true;
    }
    return false;
}

// What a click on the home page opens with a slide.
struct Slide {
    double x, y; // points
    bool webPage;
};
// The home page's web function of the stand-in server's fixture, 报修工单.
constexpr Slide kFirstPage{46, 530, true};
// The messages, pushed over the home page.
constexpr Slide kMessages{350, 42, false};
// How long a screen's slide runs.
constexpr double kSlideSeconds = 0.35;

void windowSlide(benchmark::State& state, const Slide& slide, int busy) {
    auto server = support::DevServer::start();
    support::TempDir work("vuvar-first-page-window");
    const fs::path home = work.path() / "home", log = work.path() / "log";
    const std::string binary = support::measuredBinary(VUVAR_BINARY);
    Display* display =
        benchwindow::openWithHome(state, work.path(), home, server->host(),
                                  benchwindow::readFile(fs::path(VUVAR_TOURS_DIR) / "login.tour"), binary);
    if (!display) return;
    const benchload::BusyProcesses load(busy);
    double longestGap = 0, firstGap = 0, longestLaterGap = 0;
    long faults = 0;
    for (auto _ : state) {
        const pid_t pid = support::spawnQuietly({binary, "--home", home.string()}, log);
        benchwindow::AppWindow window(display);
        if (pid <= 0 || !window.find(pid, 60)) {
            state.SkipWithError("the window did not open (or the X server has no XDamage)");
            if (pid > 0) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
            break;
        }
        // The splash, the sign-in, the home page and the engine's start ahead of need.
        window.countPictures(busy ? 20 : 10);
        const long before = minorFaults(pid, pid);
        window.click(slide.x, slide.y);
        const std::vector<double> times = window.pictureTimes(2);
        const long after = minorFaults(pid, pid);
        const bool opened = !slide.webPage || hasWebProcess(pid);
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        if (times.empty() || !opened) {
            state.SkipWithError(slide.webPage ? "the tap opened no web page" : "the tap changed nothing");
            break;
        }
        // From the first picture after the click (the one drawn as the finger landed, which the X
        // server showed before it lifted) until the one after the slide's end. The first gap is the
        // time the tap takes to show the slide's first picture, for which the new screen is made,
        // laid out and drawn; the later ones are the slide's own cadence.
        double gap = 0, later = 0;
        for (std::size_t i = 1; i < times.size() && times[i - 1] < times.front() + kSlideSeconds; ++i) {
            gap = std::max(gap, times[i] - times[i - 1]);
            if (i > 1) later = std::max(later, times[i] - times[i - 1]);
        }
        longestGap = std::max(longestGap, gap);
        longestLaterGap = std::max(longestLaterGap, later);
        if (times.size() > 1) firstGap = std::max(firstGap, times[1] - times[0]);
        faults = std::max(faults, after - before);
        state.SetIterationTime(gap);
    }
    state.counters["longest_gap_ms"] = longestGap * 1000;
    state.counters["first_gap_ms"] = firstGap * 1000;
    state.counters["longest_later_gap_ms"] = longestLaterGap * 1000;
    state.counters["main_thread_faults"] = double(faults);
    XCloseDisplay(display);
}

void BM_FirstPageSlideInTheWindow(benchmark::State& state) {
    windowSlide(state, kFirstPage, 0);
}
void BM_FirstPageSlideInTheWindowBesideBusyProcesses(benchmark::State& state) {
    windowSlide(state, kFirstPage, 8);
}
void BM_PushSlideInTheWindow(benchmark::State& state) {
    windowSlide(state, kMessages, 0);
}
void BM_PushSlideInTheWindowBesideBusyProcesses(benchmark::State& state) {
    windowSlide(state, kMessages, 8);
}
BENCHMARK(BM_FirstPageSlideInTheWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FirstPageSlideInTheWindowBesideBusyProcesses)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_PushSlideInTheWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PushSlideInTheWindowBesideBusyProcesses)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

#else

void BM_FirstPageSlideInTheWindow(benchmark::State& state) {
    for (auto _ : state) {
    }
    state.SkipWithError("built without the app (no vuvar executable)");
}
BENCHMARK(BM_FirstPageSlideInTheWindow);

#endif

// How late the system wakes a thread whose sleep has ended, over sleeps of 1-15 ms (the waits of a
// window between its frames), with nothing else running. A 60 Hz picture that may be at most
// 17.5 ms after the one before has 0.8 ms to spare: the share of sleeps woken later than that is
// the share of frames this machine itself makes late, whatever the app does.
void BM_TimerWakesOfThisMachine(benchmark::State& state) {
    std::vector<double> late;
    for (auto _ : state) {
        late.clear();
        for (int i = 0; i < 600; ++i) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            // 1-15 ms, spread over the range in steps of 1 ms and 1 us.
            const long sleepNs = 1'000'000L + (i * 7919L % 14) * 1'000'000L + (i * 104729L % 1000) * 1000L;
            timespec until = now;
            until.tv_nsec += sleepNs;
            until.tv_sec += until.tv_nsec / 1'000'000'000L;
            until.tv_nsec %= 1'000'000'000L;
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
            timespec woke{};
            clock_gettime(CLOCK_MONOTONIC, &woke);
            late.push_back(double(woke.tv_sec - until.tv_sec) * 1e3 +
                           double(woke.tv_nsec - until.tv_nsec) / 1e6);
        }
    }
    std::sort(late.begin(), late.end());
    const auto over = std::count_if(late.begin(), late.end(), [](double ms) { return ms > 0.8; });
    state.counters["late_over_0_8ms_percent"] = 100.0 * double(over) / double(late.size());
    state.counters["p99_late_ms"] = late[late.size() * 99 / 100];
    state.counters["max_late_ms"] = late.back();
}
BENCHMARK(BM_TimerWakesOfThisMachine)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
