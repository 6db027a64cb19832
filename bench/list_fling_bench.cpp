// A fling through a 1000-row list: a thumb flicks a table of 1000 rows (a picture, a title, a
// detail line and a disclosure mark each, as the app's lists have) from its first row to its last:
// it drags 40 points a frame from low to high, lifts, lets the list run on at the speed it gave it
// for half a second, and lands again (which stops it) for the next flick; at the end the list
// runs out against its bottom edge and bounces. Every frame, on the manual clock at 120 Hz (the
// scroll views' frames come at that rate too), moves the finger or lets the list decelerate, lays
// the window out and draws it whole into a kept image (what the window host does every frame).
// Target: no frame over 8.3 ms, the 120 Hz budget, in a Release build; the counters give the
// slowest frame, the 99th percentile, the slowest frame's ratio to the budget, and the same for
// the frames of deceleration alone.
#include "TableScreen.h"

#include "platform/ui/FrameClock.h"
#include "platform/ui/Renderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr int kRows = 1000;
constexpr double kBudgetMs = 1000.0 / 120;

void BM_FlingThrough1000Rows(benchmark::State& state) {
    auto& loop = RunLoop::main();
    FrameClock::setFrameInterval(Duration(1.0 / 120));
    bench::TableScreen screen(kRows);
    auto& window = screen.window;
    auto& table = screen.table;
    auto image = Image::create(750, 1334, 2);
    const double end = kRows * table->rowHeight() - table->bounds().height;
    constexpr int kCoastFrames = 60; // half a second of deceleration before the thumb lands again

    std::vector<double> frames, coasting;
    auto frame = [&](const std::function<void()>& move, std::vector<double>* alsoInto) {
        const auto start = std::chrono::steady_clock::now();
        if (move) move();
        loop.advance(Duration(1.0 / 120));
        window->layoutIfNeeded();
        Renderer::renderInto(*window, image);
        benchmark::DoNotOptimize(image->data());
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        frames.push_back(ms);
        if (alsoInto) alsoInto->push_back(ms);
    };
    for (auto _ : state) {
        table->setContentOffset({0, 0});
        frames.clear();
        coasting.clear();
        while (table->contentOffset().y < end - 1) {
            double y = 600;
            window->touchDown({187, y});
            while (y > 100) {
                y -= 40;
                frame([&] { window->touchMove({187, y}); }, nullptr);
            }
            window->touchUp({187, y});
            const bool last = table->contentOffset().y + ScrollView::decelerationDistance(40 * 120) >= end;
            for (int i = 0; table->isDecelerating() && (last || i < kCoastFrames); ++i)
                frame({}, &coasting);
        }
    }
    auto summary = [&state](std::vector<double>& list, const std::string& prefix) {
        std::sort(list.begin(), list.end());
        const double slowest = list.empty() ? 0 : list.back();
        state.counters[prefix + "frames"] = double(list.size());
        state.counters[prefix + "slowest_ms"] = slowest;
        state.counters[prefix + "p99_ms"] = list.empty() ? 0 : list[list.size() * 99 / 100];
        state.counters[prefix + "slowest_vs_8.3ms"] = slowest / kBudgetMs;
    };
    summary(frames, "");
    summary(coasting, "coasting_");
    state.SetLabel("a whole fling, every frame laid out and drawn");
}
BENCHMARK(BM_FlingThrough1000Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
