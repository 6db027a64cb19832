// Parsing a 1000-row list reply and mapping its rows into models, against a bare parse of the same
// text. Prints the ratio of the two.
#include "bench/ListReply.h"
#include "core/StoreModels.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/ModelMapper.h"

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace vuvar;

namespace {

// The reply text is built once, on first use, and shared by both benchmarks, so each times the
// same 1000-row input and the building stays out of their timings.
const std::string& text() {
    static const std::string t = bench::listReplyText(1000);
    return t;
}

// The per-iteration real times, set by the reporter as runs are reported and read in main once all
// have run; zero means that benchmark did not report.
double g_map = 0, g_parse = 0;

void BM_ParseAndMap(benchmark::State& state) {
    for (auto _ : state) {
        auto reply = platform::parseJson(text());
        // The mapping of the rows under data.infos is the work this benchmark has beyond
        // BM_BareParse.
        auto rows = platform::arrayFromJson<CommunityMessageModel>((*reply)["data"]["infos"]);
        benchmark::DoNotOptimize(rows.data());
    }
}

void BM_BareParse(benchmark::State& state) {
    for (auto _ : state) {
        auto reply = platform::parseJson(text()).value();
        benchmark::DoNotOptimize(reply);
    }
}

} // namespace

BENCHMARK(BM_ParseAndMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareParse)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            // Runs are matched by a part of their name; the runs still go on to the console output
            // unchanged.
            if (run.benchmark_name().find("ParseAndMap") != std::string::npos)
                g_map = run.GetAdjustedRealTime();
            else if (run.benchmark_name().find("BareParse") != std::string::npos)
                g_parse = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Printed only when both benchmarks ran: 300 µs against 120 µs prints 2.50x.
    if (g_map > 0 && g_parse > 0)
        std::printf("parse and map / bare parse: %.2fx (target at most 3x)\n", g_map / g_parse);
    benchmark::Shutdown();
    return 0;
}
