// Pictures far larger than they are shown: the stand-in server serves every one of its pictures as
// one PNG of 10000 x 10000 pixels (a few hundred kilobytes). Measured from outside, in whole
// `vuvar --headless` processes:
//  - signing in to the home page and opening my page: time and peak memory (peak_MB), against the
//    same walk with the ordinary pictures;
//  - a later launch through the splash with that picture as the cached start advert, against the
//    same launch with the ordinary advert;
//  - in this process, the main loop while four of them load: its longest stall.
// Each benchmark's goal stands above it; a run that misses it ends with an error.
#include "platform/foundation/AppData.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/PictureCache.h"
#include "tests/support/DevServer.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/HugePicture.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

#ifdef VUVAR_BINARY

namespace fs = std::filesystem;

constexpr int kSide = 10000;

void write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

struct Run {
    int exitCode = -1;
    double seconds = 0;
    double peakMB = 0;
};

// Runs vuvar headless on the script, timed and with its peak resident memory.
Run runVuvar(const fs::path& home, const fs::path& script, const fs::path& shots) {
    Run run;
    const auto start = std::chrono::steady_clock::now();
    support::HeadlessApp app(support::measuredBinary(VUVAR_BINARY), home, script, shots);
    struct rusage usage {};
    run.exitCode = app.wait(&usage);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMB = double(usage.ru_maxrss) / 1024.0;
    return run;
}

// A fixture folder whose pictures are all huge (or the project's own), a server on it and a data
// folder pointing at it.
struct World {
    // Every picture huge, or (startAdvertOnly) only the start advert's: the fixtures' home page
    // shows the same picture in its carousel, so the start advert gets a file of its own.
    // progressivePhotos: every picture a phone's progressive photo of 48 million pixels instead.
    explicit World(bool huge, bool startAdvertOnly = false, bool progressivePhotos = false)
        : work("vuvar-big-picture") {
        const fs::path data = work.path() / "data";
        fs::copy(VUVAR_DEVSERVER_DATA_DIR, data, fs::copy_options::recursive);
        if (huge) {
            const std::string png =
                progressivePhotos ? support::hugeJpeg(8000, 6000, true) : support::hugePng(kSide, kSide);
            ready = !png.empty();
            if (startAdvertOnly) {
                std::ifstream in(data / "adverts.json");
                std::string adverts((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                const std::string from = "/pictures/start_advert.png?e=",
                                  to = "/pictures/huge_start_advert.png?e=";
                const auto at = adverts.find(from);
                ready = ready && at != std::string::npos;
                if (at != std::string::npos) adverts.replace(at, from.size(), to);
                write(data / "adverts.json", adverts);
                write(data / "pictures" / "huge_start_advert.png", png);
            } else {
                for (const auto& entry : fs::directory_iterator(data / "pictures"))
                    write(entry.path(), png);
            }
        }
        server = support::DevServer::start(data);
        home = work.path() / "home";
        shots = work.path() / "shots";
        fs::create_directories(home);
        write(home / "settings.json", R"({"server":{"productionHost":")" + server->host() +
                                          R"(","uploadHost":")" + server->host() + R"("}})");
    }
    Run tour(const std::string& name, const std::string& text) {
        write(work.path() / name, text);
        return runVuvar(home, work.path() / name, shots);
    }

    support::TempDir work;
    std::unique_ptr<support::DevServer> server;
    fs::path home, shots;
    bool ready = true;
};

const char* const kSignIn =
    "tap 跳过\ntap 请输入工号\ntype 10086\ntap 请输入密码\ntype 123456\ntap 登录\nwait 2\n"
    "expect 首页\n";
const char* const kHomeAndMyPage = "wait 2\nframe\ntap 我的\nwait 2\nframe\n";

// The ordinary pictures' figures, measured first, for the huge pictures' goals.
struct Figures {
    double seconds = 0, peakMB = 0;
};

// Times the tour once an iteration, after `prepare`, and reports its mean time and peak memory.
// With huge pictures, the goal is checked against the ordinary ones' figures.
void timeTours(benchmark::State& state, World& world, Figures& ordinary, const std::string& script,
               const std::function<void()>& prepare,
               const std::function<std::string(const Figures&)>& goalMissed) {
    Figures figures;
    int runs = 0;
    for (auto _ : state) {
        if (prepare) prepare();
        const Run run = world.tour("timed.tour", script);
        if (run.exitCode != 0) return state.SkipWithError("the tour failed");
        state.SetIterationTime(run.seconds);
        figures.seconds += run.seconds;
        figures.peakMB = std::max(figures.peakMB, run.peakMB);
        ++runs;
    }
    figures.seconds /= std::max(runs, 1);
    state.counters["peak_MB"] = figures.peakMB;
    if (state.range(0) == 0) {
        ordinary = figures;
        return;
    }
    state.counters["over_ordinary_MB"] = figures.peakMB - ordinary.peakMB;
    state.counters["over_ordinary_ms"] = (figures.seconds - ordinary.seconds) * 1000;
    if (const std::string missed = goalMissed(figures); !missed.empty()) {
        // The figures stay in sight: an error hides the counters.
        const std::string message = missed + " (" + std::to_string(int(state.counters["over_ordinary_ms"])) +
                                    " ms and " + std::to_string(int(state.counters["over_ordinary_MB"])) +
                                    " MB over the ordinary)";
        state.SkipWithError(message.c_str());
    }
}

// Goal: the pictures of the home page and my page, shown at most screen-sized, cost at most
// twice what they are shown as: about 60 MB more at the peak than the ordinary pictures.
void BM_HomeAndMyPage(benchmark::State& state) {
    static Figures ordinary;
    World world(state.range(0) != 0, false, state.range(0) == 2);
    if (!world.ready) return state.SkipWithError("cannot write the huge picture");
    timeTours(
        state, world, ordinary, std::string(kSignIn) + kHomeAndMyPage,
        [&] {
            // A fresh install each time: nothing cached.
            fs::remove_all(world.home / "Library");
            fs::remove_all(world.home / "Documents");
            fs::remove(world.home / "defaults.json");
        },
        [&state](const Figures& huge) {
            if (state.range(0) == 2)
                return huge.peakMB > 250 ? "goal missed: the app's peak passed 250 MB" : "";
            return huge.peakMB - ordinary.peakMB > 60
                       ? "goal missed: more than 60 MB over the ordinary pictures"
                       : "";
        });
}
// huge:2 — every picture a progressive 48-megapixel photo: the whole app stays under 250 MB at its
// peak, however many of them decode at once.
BENCHMARK(BM_HomeAndMyPage)
    ->ArgName("huge")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Goal: a launch with a huge start advert cached is no more than 50 ms slower than one with the
// ordinary advert. Only the start advert is huge: the home page's own pictures, which the launch
// also waits for, are what the benchmark above measures.
void BM_LaunchWithCachedStartAdvert(benchmark::State& state) {
    static Figures ordinary;
    World world(state.range(0) != 0, true);
    if (!world.ready) return state.SkipWithError("cannot write the huge picture");
    // Signed in once: the password is kept and the start advert cached.
    if (world.tour("signin.tour", std::string(kSignIn) + "wait 3\n").exitCode != 0)
        return state.SkipWithError("the sign-in failed");
    // Through the splash with its advert, signed in by itself, to the home page's first frame.
    timeTours(state, world, ordinary, "frame\nwait 5\nexpect 首页\nframe\n", nullptr,
              [](const Figures& huge) {
                  return huge.seconds - ordinary.seconds > 0.05
                             ? "goal missed: more than 50 ms slower than the ordinary advert"
                             : "";
              });
}
BENCHMARK(BM_LaunchWithCachedStartAdvert)
    ->ArgName("huge")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// Goal: the main loop goes on while huge pictures load. Four of them (a carousel's, an avatar's)
// are loaded for a phone screen, from the server and then again from the disk cache, while a task
// on the main loop runs every millisecond; reported: the longest the loop went without running it
// (longest_stall_ms), which must stay under a frame (16 ms), and the time until all had come. The
// same with nothing loading (how:2) shows what the machine's own load makes the loop wait.
void BM_MainLoopWhileHugePicturesLoad(benchmark::State& state) {
    World world(true);
    if (!world.ready) return state.SkipWithError("cannot write the huge picture");
    platform::setAppDataDir(world.home);
    auto& cache = platform::PictureCache::shared();
    auto& loop = platform::RunLoop::main();
    // 0: downloaded, 1: from the disk cache, 2: nothing loads (what the machine's load alone costs).
    const bool fromDisk = state.range(0) == 1, nothing = state.range(0) == 2;
    double longest = 0;
    for (auto _ : state) {
        cache.reset();
        if (!fromDisk) cache.clearDisk();
        int left = 0;
        for (const char* name : {"post_1.png", "post_2.png", "post_3.png", "avatar.png"}) {
            if (nothing) break;
            ++left;
            cache.loadImage(world.server->baseUrl() + "/pictures/" + name,
                            platform::Image::ShownSize{750, 1334, true},
                            [&left](const std::shared_ptr<platform::Image>&, const std::string&) { --left; });
        }
        const auto start = std::chrono::steady_clock::now();
        auto last = start, loaded = start;
        bool ticking = true;
        std::function<void()> tick = [&] {
            const auto now = std::chrono::steady_clock::now();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
            if (left > 0) loaded = now;
            // A second at least, so that the loop alone is measured too.
            if (left > 0 || now - start < std::chrono::seconds(1))
                loop.postAfterDetached(platform::Duration(0.001), tick);
            else
                ticking = false;
        };
        loop.postAfterDetached(platform::Duration(0.001), tick);
        if (!loop.runUntil([&] { return !ticking; }, platform::Duration(120)))
            return state.SkipWithError("the pictures did not come");
        state.SetIterationTime(std::chrono::duration<double>(loaded - start).count());
    }
    state.counters["longest_stall_ms"] = longest;
    if (longest > 16) {
        const std::string message =
            "goal missed: the main loop stalled for " + std::to_string(int(longest)) + " ms";
        state.SkipWithError(message.c_str());
    }
}
BENCHMARK(BM_MainLoopWhileHugePicturesLoad)
    ->ArgName("how")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

#else

void BM_HomeAndMyPage(benchmark::State& state) {
    for (auto _ : state) {
    }
    state.SkipWithError("built without the app (no vuvar executable)");
}
BENCHMARK(BM_HomeAndMyPage);

#endif

} // namespace

BENCHMARK_MAIN();
