// A large decode (156 MiB of coefficients, as a 48-megapixel progressive photo asks) that asks the
// one decode admission while small ones (8 MiB each, a screenful of ordinary progressive pictures)
// keep overlapping: each small decode holds its claim for 2 ms and asks again at once, so at no
// moment is none under way. Reported: the large one's wait (the iteration's time). Were the small
// ones let in whenever they fit, the large one would never be.
//
// Goal: the large decode waits only for the small ones that asked before it: about one hold time,
// 2 ms.
#include "platform/gfx/DecodeAdmission.h"
#include "platform/gfx/PictureLimits.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using platform::DecodeAdmission;
using platform::PictureLimits;

void BM_LargeClaimAmongOverlappingSmallOnes(benchmark::State& state) {
    const int smallOnes = int(state.range(0));
    constexpr auto kHold = std::chrono::milliseconds(2);
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        std::atomic<long> letIn{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < smallOnes; ++i)
            threads.emplace_back([&] {
                while (!stop) {
                    const auto claim = DecodeAdmission::shared().admit(8 * PictureLimits::kMiB);
                    ++letIn;
                    std::this_thread::sleep_for(kHold);
                }
            });
        // Every small one under way at least once: from now on they overlap.
        while (letIn < smallOnes)
            std::this_thread::yield();
        const auto asked = std::chrono::steady_clock::now();
        {
            const auto claim = DecodeAdmission::shared().admit(156 * PictureLimits::kMiB);
            const auto in = std::chrono::steady_clock::now();
            state.SetIterationTime(std::chrono::duration<double>(in - asked).count());
        }
        stop = true;
        for (auto& thread : threads)
            thread.join();
    }
}
BENCHMARK(BM_LargeClaimAmongOverlappingSmallOnes)
    ->Arg(4)
    ->Arg(16)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

} // namespace

BENCHMARK_MAIN();
