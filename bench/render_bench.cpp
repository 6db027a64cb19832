// One frame of a phone screen: a full 375 x 667 window at scale 2 holding a table of 20 rows,
// each with a picture and a label, drawn by the Renderer into a kept image (as the window host
// does every frame). Target: under 8 ms per frame in a Release build.
#include "TableScreen.h"

#include "platform/ui/Renderer.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace platform;

namespace {

void BM_RenderTableScreen(benchmark::State& state) {
    bench::TableScreen screen(20);
    auto frame = Image::create(750, 1334, 2);
    for (auto _ : state) {
        Renderer::renderInto(*screen.window, frame);
        benchmark::DoNotOptimize(frame->data());
    }
    state.SetLabel("time per frame");
}
BENCHMARK(BM_RenderTableScreen)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
