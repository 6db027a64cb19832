// A page's own dialogs in the app's web view, on the real clock:
//  - a page's confirm answered 确定 by a tap: the time from the tap to the page going on as it
//    asks (its title says so);
//  - a page that opens 100 alerts in a loop, answered by taps as they show: meanwhile, and for a
//    second at least, a tap comes every 10 ms from another thread (as the window's input does) and
//    the time until the window has handled it is taken; the goal is that every tap is handled within 100 ms,
//    and a run that misses it, or whose page never comes to its end, ends with an error.
// Each runs near idle and beside 8 busy processes. Needs a display: run it with
// tests/support/with-display.sh.
#include "bench/BusyProcesses.h"
#include "bench/EngineBench.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebView.h"
#include "tests/support/AlertButtons.h"
#include "tests/support/LoopbackServer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

constexpr int kWidth = 375, kHeight = 667;
constexpr double kTapGoalMs = 100;

void servePages(httplib::Server& routes) {
    const auto page = [](const std::string& button) {
        return "<!DOCTYPE html><html><head><meta charset='utf-8'><title>问</title></head>"
               "<body style='margin:0'><div style='height:80px'>" +
               button + "</div></body></html>";
    };
    routes.Get("/confirm", [page](const httplib::Request&, httplib::Response& res) {
        res.set_content(page("<button id='go' style='width:200px;height:60px' onclick=\"document.title = "
                             "confirm('确定要提交吗？') ? "
                             "'提交了' : '没提交'\">提交</button>"),
                        "text/html; charset=utf-8");
    });
    routes.Get("/alerts", [page](const httplib::Request&, httplib::Response& res) {
        res.set_content(page("<button id='go' style='width:200px;height:60px' onclick=\"for (let i = 0; i < "
                             "100; ++i) alert('第' + i + "
                             "'个'); document.title = '完'\">一百个</button>"),
                        "text/html; charset=utf-8");
    });
}

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct World {
    support::LoopbackServer pages{servePages};
    std::shared_ptr<Window> window;
};

World* g_world = nullptr;

// Taps 确定 on the page's dialog shown, if one is; true when it did.
bool answerShown(Window& window) {
    auto alerts = AlertView::visibleAlerts();
    if (alerts.empty()) return false;
    return support::tapAlertButton(window, *alerts.back(), WebView::kDialogConfirm);
}

// A view with the page loaded, its button tapped.
std::shared_ptr<WebView> openAndTap(World& world, const std::string& path) {
    auto view = WebView::create({0, 0, kWidth, kHeight});
    world.window->addSubview(view);
    view->loadRequest(world.pages.url(path));
    RunLoop::main().runUntil([&] { return view->title() == "问" && !view->isBusy(); }, Duration(60));
    world.window->tap({100, 30}); // the button, 200 by 60 at the top left
    return view;
}

void BM_ConfirmAnsweredByATap(benchmark::State& state) {
    auto& world = *g_world;
    const benchload::BusyProcesses busy(int(state.range(0)));
    for (auto _ : state) {
        auto view = openAndTap(world, "/confirm");
        RunLoop::main().runUntil([] { return !AlertView::visibleAlerts().empty(); }, Duration(60));
        const double tapped = nowMs();
        if (!answerShown(*world.window)) state.SkipWithError("no confirm showed");
        RunLoop::main().runUntil([&] { return view->title() != "问"; }, Duration(60));
        state.counters["goes_on_ms"] = nowMs() - tapped;
        if (view->title() != "提交了") state.SkipWithError(("the page got " + view->title()).c_str());
        view->removeFromSuperview();
    }
}

void BM_HundredAlertsWhileTapsCome(benchmark::State& state) {
    auto& world = *g_world;
    const benchload::BusyProcesses busy(int(state.range(0)));
    for (auto _ : state) {
        auto view = openAndTap(world, "/alerts");
        std::mutex lock;
        std::vector<double> delays;
        int shown = 0;
        std::atomic<bool> stop{false};
        // A tap every 10 ms, from another thread: it answers the dialog shown, if any.
        std::thread taps([&] {
            while (!stop) {
                RunLoop::main().post([&, posted = nowMs()] {
                    if (answerShown(*world.window))
                        ++shown;
                    else
                        world.window->tap({kWidth / 2.0, kHeight - 20.0});
                    std::lock_guard hold(lock);
                    delays.push_back(nowMs() - posted);
                });
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        const double start = nowMs();
        double loopMs = 0;
        // Taps go on for a second at least, also once the page has come to its end.
        RunLoop::main().runUntil(
            [&] {
                if (loopMs == 0 && view->title() == "完") loopMs = nowMs() - start;
                return loopMs > 0 && nowMs() - start >= 1000;
            },
            Duration(120));
        stop = true;
        taps.join();
        RunLoop::main().runUntilIdle();
        std::sort(delays.begin(), delays.end());
        const double worst = delays.empty() ? 0 : delays.back();
        state.counters["page_ms"] = loopMs;
        state.counters["shown"] = shown;
        state.counters["taps"] = double(delays.size());
        state.counters["tap_p50_ms"] = delays.empty() ? 0 : delays[delays.size() / 2];
        state.counters["tap_max_ms"] = worst;
        if (view->title() != "完")
            state.SkipWithError("the page never came to its end");
        else if (worst > kTapGoalMs)
            state.SkipWithError(("a tap waited " + std::to_string(int(worst)) + " ms").c_str());
        view->removeFromSuperview();
    }
}

// Near idle, and beside 8 busy processes.
BENCHMARK(BM_ConfirmAnsweredByATap)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(0)->Arg(8);
BENCHMARK(BM_HundredAlertsWhileTapsCome)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(0)->Arg(8);

} // namespace

int main(int argc, char** argv) {
    World world;
    g_world = &world;
    return benchload::runWithEngine(argc, argv, "page_dialog_bench",
                                    [&](const std::shared_ptr<Window>& window) { world.window = window; });
}
