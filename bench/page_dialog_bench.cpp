// A page's own dialogs in the app's web view, on the real clock:
//  - a page's confirm answered 确定 by a tap: the time from the tap to the page going on as it
//    asks (its title says so);
//  - a page that opens 100 alerts in a loop, answered by taps as they show: meanwhile, and for a
//    second at least, a tap comes every 10 ms from another thread (as the window's input does) and
//    the time until the window has handled it is taken; the goal is that every tap is handled within 100 ms,
//    and a run that misses it, or whose page never comes to its end, ends with an error;
//  - a page's 1 MB alert, and a prompt whose default text is 10 MB: from the page's button tapped,
//    for a second while the dialog shows and then through the tap on 确定 until the page goes on, a
//    tap every 10 ms from another thread, each handled within 100 ms (the goal).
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
    routes.Get("/long-alert", [page](const httplib::Request&, httplib::Response& res) {
        res.set_content(
            page("<button id='go' style='width:200px;height:60px' onclick=\"alert('长'.repeat(350000)); "
                 "document.title = '完'\">长</button>"),
            "text/html; charset=utf-8");
    });
    routes.Get("/long-prompt", [page](const httplib::Request&, httplib::Response& res) {
        res.set_content(page("<button id='go' style='width:200px;height:60px' onclick=\"const a = "
                             "prompt('请', 'a'.repeat(10 << 20)); document.title = '完' + "
                             "(a === null ? '' : a.length)\">长</button>"),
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

// Taps every 10 ms from another thread while `during` runs on the main loop: what it returns ends
// it. The delays, from each tap posted to the window's handling of it, sorted.
std::vector<double> tapsDuring(World& world, const std::function<bool()>& during) {
    std::mutex lock;
    std::vector<double> delays;
    std::atomic<bool> stop{false};
    std::thread taps([&] {
        while (!stop) {
            // A third of the way down: the message of an alert that fills the screen, or the dimmed
            // page around a small one, never a button (the tap that answers is the bench's own).
            RunLoop::main().post([&, posted = nowMs()] {
                world.window->tap({kWidth / 2.0, kHeight / 3.0});
                std::lock_guard hold(lock);
                delays.push_back(nowMs() - posted);
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    RunLoop::main().runUntil(during, Duration(120));
    stop = true;
    taps.join();
    RunLoop::main().runUntilIdle();
    std::sort(delays.begin(), delays.end());
    return delays;
}

// A page's outsized dialog (0: a 1 MB alert, 1: a 10 MB prompt) shown and answered while taps come.
void BM_OutsizedDialogWhileTapsCome(benchmark::State& state) {
    auto& world = *g_world;
    const bool prompt = state.range(0) == 1;
    const benchload::BusyProcesses busy(int(state.range(1)));
    for (auto _ : state) {
        auto view = openAndTap(world, prompt ? "/long-prompt" : "/long-alert");
        double shownAt = 0, tapped = 0, wentOn = 0;
        const double start = nowMs();
        const auto delays = tapsDuring(world, [&] {
            const double now = nowMs();
            if (shownAt == 0 && !AlertView::visibleAlerts().empty()) shownAt = now;
            // A second after it shows, 确定.
            if (shownAt > 0 && tapped == 0 && now - shownAt >= 1000) {
                tapped = now;
                if (!answerShown(*world.window)) state.SkipWithError("no dialog showed");
            }
            if (tapped > 0 && wentOn == 0 && view->title() != "问") wentOn = now;
            return wentOn > 0;
        });
        state.counters["shown_ms"] = shownAt > 0 ? shownAt - start : -1;
        state.counters["goes_on_ms"] = wentOn > 0 ? wentOn - tapped : -1;
        state.counters["taps"] = double(delays.size());
        state.counters["tap_max_ms"] = delays.empty() ? 0 : delays.back();
        const std::string expected = prompt ? "完65536" : "完";
        if (view->title() != expected)
            state.SkipWithError(
                ("the page got " + view->title() + (shownAt > 0 ? "" : ", no dialog showed")).c_str());
        else if (!delays.empty() && delays.back() > kTapGoalMs)
            state.SkipWithError(("a tap waited " + std::to_string(int(delays.back())) + " ms").c_str());
        view->removeFromSuperview();
    }
}

// Near idle, and beside 8 busy processes.
BENCHMARK(BM_ConfirmAnsweredByATap)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(0)->Arg(8);
BENCHMARK(BM_HundredAlertsWhileTapsCome)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(0)->Arg(8);
BENCHMARK(BM_OutsizedDialogWhileTapsCome)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->ArgNames({"prompt", "busy"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 8})
    ->Args({1, 8});

} // namespace

int main(int argc, char** argv) {
    World world;
    g_world = &world;
    return benchload::runWithEngine(argc, argv, "page_dialog_bench",
                                    [&](const std::shared_ptr<Window>& window) { world.window = window; });
}
