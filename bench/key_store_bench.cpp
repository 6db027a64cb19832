// Issuing a connect key while many keys are held: the expired ones are found in time order, so the
// cost grows with the logarithm of the keys held, not with their number.
#include "devserver/Store.h"

#include <benchmark/benchmark.h>

#include <cstdint>

static void BM_IssueKeyWhileKeysAreHeld(benchmark::State& state) {
    auto store = devserver::Store::load(VUVAR_DEVSERVER_DATA_DIR);
    const std::int64_t now = 1'700'000'000;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        store.issueKey(now);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.issueKey(now));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_IssueKeyWhileKeysAreHeld)->RangeMultiplier(10)->Range(100, 100'000)->Complexity();

BENCHMARK_MAIN();
