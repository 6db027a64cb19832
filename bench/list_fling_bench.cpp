// A fling through a 1000-row list: a finger drags a table of 1000 rows (a picture, a title, a
// detail line and a disclosure mark each, as the app's lists have) from its first row to its last,
// 40 points a frame, lifting and landing again as a thumb does. Every frame, on the manual clock at
// 120 Hz, moves the finger, lays the window out and draws it whole into a kept image (what the
// window host does every frame). Target: no frame over 8.3 ms, the 120 Hz budget, in a Release
// build; the counters give the slowest frame, the 99th percentile and the slowest frame's ratio to
// the budget.
#include "TableScreen.h"

#include "platform/ui/Renderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr int kRows = 1000;
constexpr double kBudgetMs = 1000.0 / 120;

void BM_FlingThrough1000Rows(benchmark::State& state) {
    auto& loop = RunLoop::main();
    bench::TableScreen screen(kRows);
    auto& window = screen.window;
    auto& table = screen.table;
    auto image = Image::create(750, 1334, 2);
    const double end = kRows * table->rowHeight() - table->bounds().height;

    std::vector<double> frames;
    for (auto _ : state) {
        table->setContentOffset({0, 0});
        frames.clear();
        double y = 600;
        window->touchDown({187, y});
        while (table->contentOffset().y < end - 1) {
            const auto start = std::chrono::steady_clock::now();
            y -= 40;
            if (y < 100) { // the thumb lifts and lands low again
                window->touchUp({187, y + 40});
                y = 600;
                window->touchDown({187, y});
            } else {
                window->touchMove({187, y});
            }
            loop.advance(Duration(1.0 / 120));
            window->layoutIfNeeded();
            Renderer::renderInto(*window, image);
            benchmark::DoNotOptimize(image->data());
            frames.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        window->touchUp({187, y});
    }
    std::sort(frames.begin(), frames.end());
    const double slowest = frames.empty() ? 0 : frames.back();
    state.counters["frames"] = double(frames.size());
    state.counters["slowest_ms"] = slowest;
    state.counters["p99_ms"] = frames.empty() ? 0 : frames[frames.size() * 99 / 100];
    state.counters["slowest_vs_8.3ms"] = slowest / kBudgetMs;
    state.SetLabel("a whole fling, every frame laid out and drawn");
}
BENCHMARK(BM_FlingThrough1000Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
