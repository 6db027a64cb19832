// Cold start: from starting the `vuvar --headless` process to the login screen's first rendered
// frame (a tour that waits out the splash on the manual clock, checks the login screen and draws
// one frame in memory, writing no picture), the process's whole life timed from outside. The data
// folder has seen this build before (the ordinary launch: splash, then login) and points at the
// stand-in server, started in this process. Target: under 100 ms in a Release build.
#include "platform/foundation/AppData.h"
#include "tests/support/DevServer.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

#ifdef VUVAR_BINARY

// Runs vuvar headless with the script; returns its exit code (-1 when it could not start). The
// executable is $VUVAR_MEASURED_BINARY when set (another build, to compare), else this build's.
int runVuvar(const std::filesystem::path& home, const std::filesystem::path& script,
             const std::filesystem::path& shots) {
    return support::HeadlessApp(support::measuredBinary(VUVAR_BINARY), home, script, shots).wait();
}

void write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

void BM_ColdStartToLoginScreen(benchmark::State& state) {
    auto server = support::DevServer::start();
    support::TempDir work("vuvar-cold-start");
    const auto home = work.path() / "home";
    const auto shots = work.path() / "shots";
    std::filesystem::create_directories(home);
    write(home / "settings.json", R"({"server":{"productionHost":")" + server->host() +
                                      R"(","uploadHost":")" + server->host() + R"("}})");
    // The first launch of a build shows the guide; pass it once so every timed launch is ordinary.
    write(work.path() / "guide.tour", "tap 跳过\nexpect 登录\n");
    write(work.path() / "first.tour", "wait 1.1\nexpect 登录\nframe\n");
    if (runVuvar(home, work.path() / "guide.tour", shots) != 0) {
        state.SkipWithError("the guide tour failed");
        return;
    }
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        int rc = runVuvar(home, work.path() / "first.tour", shots);
        auto elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (rc != 0) {
            state.SkipWithError("the launch tour failed");
            return;
        }
        state.SetIterationTime(elapsed);
    }
}
BENCHMARK(BM_ColdStartToLoginScreen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

#else

void BM_ColdStartToLoginScreen(benchmark::State& state) {
    for (auto _ : state) {
    }
    state.SkipWithError("built without the app (no vuvar executable)");
}
BENCHMARK(BM_ColdStartToLoginScreen);

#endif

} // namespace

BENCHMARK_MAIN();
