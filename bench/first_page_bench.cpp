// The first web page of a run, from the finger's tap that opens it to the first frame of the
// window that shows the page (a page of about 200 KB from the stand-in server, in the app's web
// page screen pushed onto a navigation stack): with the engine cold, its libraries loading when
// the page needs them, and after the preload the window host starts once the first screen is up.
// Also the longest the main thread was held up (between two turns of the run loop) from the first
// screen to the page's first frame: the window cannot draw meanwhile. Each open runs in a process
// of its own, forked before anything of the engine is loaded, since each is the first page of a
// run. The frames' drawing is counted apart from the pauses: the longest a frame took to draw. Each
// is measured on an idle machine and beside 8 busy processes (each a loop that never
// rests, as `stress --cpu 8` runs). Needs a display: run it with tests/support/with-display.sh from
// a Release build. first_page_window_bench measures the same first page in the real window.
#include "core/KZQAPIUrl.h"
#include "core/KZQPlainNavgationController.h"
#include "core/KZQPlainViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebView.h"
#include "tests/support/DevServer.h"
#include "web/KZQPlainWebViewController.h"

#include "bench/BusyProcesses.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

using namespace platform;

namespace {

const Color kHeader = Color::fromHex(0x35abe8); // the large page's header
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Measure {
    double tapToFrame = -1; // seconds; negative when the page was not drawn
    double longestPause = 0;
    double longestFrame = 0; // the longest a frame took to draw
};

// The longest time between two turns of the main run loop while it runs until `done`.
struct PauseWatch {
    Clock::time_point last = Clock::now();
    double longest = 0;
    void turn() {
        const auto now = Clock::now();
        longest = std::max(longest, std::chrono::duration<double>(now - last).count());
        last = now;
    }
};

// One first page, in this process: the first screen up, a while for the user to find the link
// (the preload runs then, when asked for), the tap, the page's first frame.
Measure firstPage(bool preload) {
    Measure measure;
    auto server = support::DevServer::start();
    vuvar::KZQAPIUrl::sharedInstance().setRootDomain(server->host());
    const std::string url = server->baseUrl() + "/h5/large.html";
    auto window = Window::create(Screen::main().bounds());
    window->makeKeyAndVisible();
    auto root = vuvar::KZQPlainViewController::create();
    auto stack = vuvar::KZQPlainNavgationController::create(root);
    window->setRootViewController(stack);
    auto link = Button::create(ButtonType::custom, Rect{100, 300, 175, 44});
    link->setTitle("打开网页");
    std::shared_ptr<vuvar::KZQPlainWebViewController> screen;
    link->addTarget(std::function<void()>([&] {
                        screen = vuvar::KZQPlainWebViewController::create(url, "大页面");
                        stack->pushViewController(screen, true);
                    }),
                    ControlEventTouchUpInside);
    root->view()->addSubview(link);
    // The host's frame, at the screen's scale.
    const double scale = Screen::main().scale();
    const Rect screenBounds = Screen::main().bounds();
    std::shared_ptr<Image> frame = Image::create(int(std::lround(screenBounds.width * scale)),
                                                 int(std::lround(screenBounds.height * scale)), scale);
    Renderer::renderInto(*window, frame); // the first screen is up

    PauseWatch pauses;
    // A turn of the run loop every 5 ms at least, as the window's frames come.
    bool ticking = true;
    std::function<void()> tick = [&] {
        if (ticking) RunLoop::main().postAfterDetached(Duration(0.005), tick);
    };
    tick();
    // A frame every 16 ms, as the window host draws them.
    auto lastFrame = Clock::now();
    auto draw = [&] {
        pauses.turn();
        if (secondsSince(lastFrame) < 0.016) return false;
        const auto drawing = Clock::now();
        Renderer::renderInto(*window, frame);
        lastFrame = Clock::now();
        measure.longestFrame = std::max(measure.longestFrame, secondsSince(drawing));
        pauses.last = lastFrame; // drawing the frame is no pause of the app's: it is counted apart
        return true;
    };
    if (preload) WebEngine::shared().preload();
    // The user reads the first screen for a second and a half.
    const auto reading = Clock::now();
    RunLoop::main().runUntil(
        [&] {
            draw();
            return secondsSince(reading) > 1.5;
        },
        Duration(5));

    const auto tapped = Clock::now();
    pauses.turn();
    window->tap(link->convertPointToView(link->bounds().center(), nullptr));
    const double top = vuvar::KZQPlainWebViewController::kBarHeight;
    const bool shown = RunLoop::main().runUntil(
        [&] { return draw() && frame->pixel(2 * 187, int(2 * (top + 40))) == kHeader; }, Duration(30));
    if (shown) measure.tapToFrame = secondsSince(tapped);
    measure.longestPause = pauses.longest;
    ticking = false;
    window->setRootViewController(nullptr);
    screen.reset();
    WebEngine::shared().shutdown();
    return measure;
}

// Runs firstPage in a child process and reads what it measured.
Measure inOwnProcess(bool preload) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const Measure m = firstPage(preload);
        (void)!write(fds[1], &m, sizeof m);
        _exit(0);
    }
    close(fds[1]);
    Measure m;
    if (child < 0 || read(fds[0], &m, sizeof m) != sizeof m) m = {};
    close(fds[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return m;
}

void run(benchmark::State& state, bool preload, int busy = 0) {
    const benchload::BusyProcesses load(busy);
    double longest = 0, longestFrame = 0;
    for (auto _ : state) {
        const Measure m = inOwnProcess(preload);
        if (m.tapToFrame < 0) {
            state.SkipWithError("the page was not drawn");
            return;
        }
        state.SetIterationTime(m.tapToFrame);
        longest = std::max(longest, m.longestPause);
        longestFrame = std::max(longestFrame, m.longestFrame);
    }
    state.counters["longest_pause_ms"] = longest * 1000;
    state.counters["longest_frame_ms"] = longestFrame * 1000;
}

void BM_FirstPageColdEngine(benchmark::State& state) {
    run(state, false);
}
void BM_FirstPageAfterPreload(benchmark::State& state) {
    run(state, true);
}

void BM_FirstPageColdEngineBesideBusyProcesses(benchmark::State& state) {
    run(state, false, 8);
}
void BM_FirstPageAfterPreloadBesideBusyProcesses(benchmark::State& state) {
    run(state, true, 8);
}

BENCHMARK(BM_FirstPageColdEngine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstPageAfterPreload)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstPageColdEngineBesideBusyProcesses)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK(BM_FirstPageAfterPreloadBesideBusyProcesses)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!WebEngine::hasDisplay()) {
        std::fprintf(stderr,
                     "first_page_bench: needs a display (run it with tests/support/with-display.sh)\n");
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
