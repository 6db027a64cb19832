// Pictures far larger than they are shown: the stand-in server serves every one of its pictures as
// one PNG of 10000 x 10000 pixels (a few hundred kilobytes). Measured from outside, in whole
// `vuvar --headless` processes:
//  - signing in to the home page and opening my page: time and peak memory (peak_MB), against the
//    same walk with the ordinary pictures;
//  - a steward report with two photos of 48 and 54 megapixels from the album (thumbnails, the
//    pick, the uploads): peak memory, against the same walk with two ordinary photos;
//  - a later launch through the splash with that picture as the cached start advert, against the
//    same launch with the ordinary advert;
//  - in this process, the main loop while four of them load: its longest stall;
//  - a home page whose every advert is a costly picture (progressive noise of 5600 x 5600), with
//    the fixtures' two adverts and with twelve, idle and beside 8 busy processes;
//  - in this process, the global queue's unrelated work while twelve costly pictures load.
// Each benchmark's goal stands above it; a run that misses it ends with an error.
#include "bench/BusyProcesses.h"
#include "platform/foundation/AppData.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/services/PictureCache.h"
#include "tests/support/DevServer.h"
#include "tests/support/HeadlessApp.h"
#include "tests/support/HugePicture.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <ctime>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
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

std::string photo48MP() {
    return support::cameraPhoto(8000, 6000);
}
std::string photo54MP() {
    return support::cameraPhoto(9000, 6000);
}

// A picture made to cost its decoder: 5600 x 5600 of noise, progressive, 4:2:0 (30 MB).
std::string costlyAdvert() {
    support::Noise noise;
    return support::rowWrittenJpeg(5600, 5600, {.progressive = true, .quality = 95},
                                   [&](int, std::vector<JSAMPLE>& row) {
                                       for (auto& sample : row)
                                           sample = noise.next();
                                   });
}

const std::string& made(std::string (*make)()) {
    static std::map<std::string (*)(), std::string> pictures;
    auto& bytes = pictures[make];
    if (bytes.empty()) bytes = make();
    return bytes;
}

// The pictures of a world.
enum class Pictures {
    ordinary,
    huge,            // every picture the stand-in server's 10000 x 10000 PNG
    startAdvertOnly, // only the start advert's: the home page's carousel shows the same picture,
                     // so the start advert gets a file of its own
    photos,          // every picture a phone's progressive photo of 48 million pixels
    costlyAdverts,   // every advert a costly picture
};

// A fixture folder with those pictures (`adverts` advert slots on the home page), a server on it
// and a data folder pointing at it.
struct World {
    explicit World(Pictures pictures, int adverts = 2) : work("vuvar-big-picture") {
        const fs::path data = work.path() / "data";
        fs::copy(VUVAR_DEVSERVER_DATA_DIR, data, fs::copy_options::recursive);
        if (pictures == Pictures::startAdvertOnly) {
            std::ifstream in(data / "adverts.json");
            std::string adverts((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::string from = "/pictures/start_advert.png?e=",
                              to = "/pictures/huge_start_advert.png?e=";
            const auto at = adverts.find(from);
            ready = at != std::string::npos;
            if (at != std::string::npos) adverts.replace(at, from.size(), to);
            write(data / "adverts.json", adverts);
            write(data / "pictures" / "huge_start_advert.png", made(hugePng));
        } else if (pictures == Pictures::huge || pictures == Pictures::photos) {
            const std::string& bytes = made(pictures == Pictures::huge ? hugePng : photo48MP);
            for (const auto& entry : fs::directory_iterator(data / "pictures"))
                write(entry.path(), bytes);
        } else if (pictures == Pictures::costlyAdverts) {
            // Every advert slot shows the start advert's address, each with a query of its own.
            write(data / "pictures" / "start_advert.png", made(costlyAdvert));
            ready = withAdvertSlots(data / "home.json", adverts);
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

    static std::string hugePng() { return support::hugePng(kSide, kSide); }
    // The home page's carousel with `count` slots, copies of its first with queries of their own.
    static bool withAdvertSlots(const fs::path& homeJson, int count) {
        std::ifstream in(homeJson);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto home = platform::parseJson(text);
        if (!home || !(*home)["advertise"].is_array() || (*home)["advertise"].empty()) return false;
        platform::Json& slots = (*home)["advertise"][0]["advertisementInfo"];
        if (!slots.is_array() || slots.empty() || !slots[0]["imageUrl"].is_string()) return false;
        const platform::Json first = slots[0];
        const std::string url = first["imageUrl"].get<std::string>();
        const auto at = url.find("slot=home1");
        if (at == std::string::npos) return false;
        for (int i = 3; i <= count; ++i) {
            platform::Json copy = first;
            copy["adId"] = 10 + i;
            copy["imageUrl"] = std::string(url).replace(at, 10, "slot=home" + std::to_string(i));
            slots.push_back(std::move(copy));
        }
        write(homeJson, home->dump(1));
        return true;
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
    World world(state.range(0) == 0   ? Pictures::ordinary
                : state.range(0) == 1 ? Pictures::huge
                                      : Pictures::photos);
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
// huge:2 — every picture a phone's progressive 48-megapixel photo (about 20 MB, grain and all): the
// whole app stays under 250 MB at its peak, however many of them wait for their turn.
BENCHMARK(BM_HomeAndMyPage)
    ->ArgName("huge")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The steward's walk from the steward reports to a new report with two photos of the album: the
// album opened, its thumbnails come, both photos picked into the form, shown there and uploaded as
// they come, and the report sent.
const char* const kReportWithAlbumPhotos =
    "route {\"linkPageCode\": \"P0004\", \"headline\": \"管家报告\"}\nwait 1\nsettle\n"
    "tap steward_publish\nwait 0.5\nexpect 发布管家报告\n"
    "tap 请选择小区\nwait 1\nsettle\ntap 确定\nwait 0.5\n"
    "tap 请输入标题\ntype 楼道照片\ntap 10 200\ntype 两张楼道的照片。\ntap 完成\n"
    "tap add-picture\ntap 从相册选择\nwait 0.4\nsettle\nexpect 相机胶卷\nframe\n"
    "pick 1 2\nwait 0.5\nsettle\nwait 0.5\nsettle\nwait 0.5\nsettle\nwait 0.5\nsettle\nframe\n"
    "tap 提交\nwait 1\nexpect 发表成功！\n";

// The saved-photos album of the data folder: these photos, oldest first.
void writeCameraRoll(const fs::path& home, const std::vector<const std::string*>& photos) {
    const fs::path album = home / "Pictures" / "Camera Roll";
    fs::remove_all(album);
    fs::create_directories(album);
    write(album / "album.json", R"({"type": 16, "name": "Camera Roll", "order": 0})");
    for (std::size_t i = 0; i < photos.size(); ++i)
        write(album / ("IMG_000" + std::to_string(i + 1) + ".JPG"), *photos[i]);
}

std::string ordinaryPhoto() {
    return support::cameraPhoto(1200, 900);
}

// Files the object store holds (one a picture: a file is named by its content's hash).
std::size_t storedUploads(const World& world) {
    std::size_t count = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(world.server->options().uploadDir, error))
        count += entry.is_regular_file();
    return count;
}

// Goal: a report with two of the album's photos of 48 and 54 megapixels (about 20 MB each,
// progressive, grain and all) stays under 250 MB at the app's peak, from the album's thumbnails to
// the uploads. huge:0 is the same walk with two ordinary photos, the control.
void BM_ReportWithAlbumPhotos(benchmark::State& state) {
    static Figures ordinary;
    World world(Pictures::ordinary);
    const bool huge = state.range(0) != 0;
    const std::vector<const std::string*> photos =
        huge ? std::vector{&made(photo48MP), &made(photo54MP)}
             : std::vector{&made(ordinaryPhoto), &made(ordinaryPhoto)};
    if (world.tour("signin.tour", std::string(kSignIn) + "wait 3\n").exitCode != 0)
        return state.SkipWithError("the sign-in failed");
    timeTours(
        state, world, ordinary, std::string("wait 5\nexpect 首页\n") + kReportWithAlbumPhotos,
        [&] {
            // The album as the camera left it, and an empty object store.
            writeCameraRoll(world.home, photos);
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(world.server->options().uploadDir, error))
                fs::remove_all(entry.path());
        },
        [&](const Figures& figures) -> std::string {
            if (storedUploads(world) != 2) return "the two photos were not uploaded";
            return figures.peakMB > 250 ? "goal missed: the app's peak passed 250 MB" : "";
        });
}
BENCHMARK(BM_ReportWithAlbumPhotos)
    ->ArgName("huge")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Goal: a launch with a huge start advert cached is no more than 50 ms slower than one with the
// ordinary advert. Only the start advert is huge: the home page's own pictures, which the launch
// also waits for, are what the benchmark above measures.
void BM_LaunchWithCachedStartAdvert(benchmark::State& state) {
    static Figures ordinary;
    World world(state.range(0) != 0 ? Pictures::startAdvertOnly : Pictures::ordinary);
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
// In this process, with the world's data folder: the pictures at the paths loaded for a phone's
// screen, downloaded or (fromDisk) from the disk cache, `left` counting down as each comes.
void startLoads(World& world, const std::vector<std::string>& paths, bool fromDisk, int& left) {
    platform::setAppDataDir(world.home);
    auto& cache = platform::PictureCache::shared();
    cache.reset();
    if (!fromDisk) cache.clearDisk();
    for (const auto& path : paths) {
        ++left;
        cache.loadImage(world.server->baseUrl() + path, platform::Image::ShownSize{750, 1334, true},
                        [&left](const std::shared_ptr<platform::Image>&, const std::string&) { --left; });
    }
}

void BM_MainLoopWhileHugePicturesLoad(benchmark::State& state) {
    World world(Pictures::huge);
    if (!world.ready) return state.SkipWithError("cannot write the huge picture");
    auto& loop = platform::RunLoop::main();
    // 0: downloaded, 1: from the disk cache, 2: nothing loads (what the machine's load alone costs).
    const bool fromDisk = state.range(0) == 1, nothing = state.range(0) == 2;
    std::vector<std::string> paths;
    if (!nothing)
        for (const char* name : {"post_1.png", "post_2.png", "post_3.png", "avatar.png"})
            paths.push_back(std::string("/pictures/") + name);
    double longest = 0;
    for (auto _ : state) {
        int left = 0;
        startLoads(world, paths, fromDisk, left);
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

// The processor time of one costly advert's decode, as the cache decodes it for the screen.
double costlyDecodeSeconds() {
    static const double seconds = [] {
        // Made before the clock starts: writing the picture is no part of its decode.
        const std::string& bytes = made(costlyAdvert);
        timespec start{}, end{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
        auto image = platform::Image::decode(bytes, 1, platform::Image::ShownSize{750, 1334, true});
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
        return double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) / 1e9;
    }();
    return seconds;
}

// Goal: a home page whose adverts are all costly pictures (the fixtures' two, with the start
// advert's) costs at most a second more than with the ordinary ones; one of twelve such adverts at
// most twice one's decode (its processor time, costly_decode_ms) and a second more. Memory stays
// bounded: under 250 MB at the peak. Arguments: how many adverts (0: the ordinary pictures, the
// control), and 8 busy processes beside the app or none.
void homePageOfCostlyAdverts(benchmark::State& state, int busy) {
    static Figures ordinary[2];
    const int adverts = int(state.range(0));
    World world(adverts == 0 ? Pictures::ordinary : Pictures::costlyAdverts, std::max(adverts, 2));
    if (!world.ready) return state.SkipWithError("cannot write the costly advert");
    const double oneDecode = costlyDecodeSeconds();
    state.counters["costly_decode_ms"] = oneDecode * 1000;
    const benchload::BusyProcesses load(busy);
    Figures& control = ordinary[busy > 0];
    timeTours(
        state, world, control, std::string(kSignIn) + "wait 2\nframe\n",
        [&] {
            fs::remove_all(world.home / "Library");
            fs::remove_all(world.home / "Documents");
            fs::remove(world.home / "defaults.json");
        },
        [&](const Figures& costly) -> std::string {
            const double over = costly.seconds - control.seconds;
            if (adverts <= 2 && over > 1) return "goal missed: more than a second over the ordinary pictures";
            if (adverts > 2 && over > 2 * oneDecode + 1)
                return "goal missed: more than twice one decode and a second over the ordinary pictures";
            if (costly.peakMB > 250) return "goal missed: the app's peak passed 250 MB";
            return "";
        });
}
void BM_HomePageOfCostlyAdverts(benchmark::State& state) {
    homePageOfCostlyAdverts(state, 0);
}
void BM_HomePageOfCostlyAdvertsBesideBusyProcesses(benchmark::State& state) {
    homePageOfCostlyAdverts(state, 8);
}
// Without adverts of their own (the control), with the fixtures' two, and with twelve.
void advertCounts(benchmark::internal::Benchmark* runs) {
    runs->ArgName("adverts")->Arg(0)->Arg(2)->Arg(12);
    runs->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
}
BENCHMARK(BM_HomePageOfCostlyAdverts)->Apply(advertCounts);
BENCHMARK(BM_HomePageOfCostlyAdvertsBesideBusyProcesses)->Apply(advertCounts);

// Goal: unrelated background work goes on while costly pictures load. Twelve costly adverts are
// loaded for a phone's screen, then a task (a screen's backdrop, say) is put on the global queue;
// reported: how long it waited to start (backdrop_wait_ms), which must stay under 100 ms, and the
// time until all the pictures had come.
void BM_GlobalQueueWhileCostlyPicturesLoad(benchmark::State& state) {
    World world(Pictures::costlyAdverts);
    if (!world.ready) return state.SkipWithError("cannot write the costly advert");
    std::vector<std::string> paths;
    for (int i = 0; i < 12; ++i)
        paths.push_back("/pictures/start_advert.png?slot=" + std::to_string(i));
    auto& loop = platform::RunLoop::main();
    double longest = 0;
    for (auto _ : state) {
        int left = 0;
        const auto start = std::chrono::steady_clock::now();
        startLoads(world, paths, false, left);
        // Once the downloads are in and the decodes under way.
        loop.runUntil(
            [&] {
                return platform::HttpClient::shared().inFlight() < 12 &&
                       std::chrono::steady_clock::now() - start > std::chrono::milliseconds(500);
            },
            platform::Duration(60));
        std::atomic<bool> ran{false};
        const auto asked = std::chrono::steady_clock::now();
        std::atomic<double> waited{0};
        platform::DispatchQueue::global().async([&] {
            waited =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - asked).count();
            ran = true;
        });
        if (!loop.runUntil([&] { return ran.load() && left == 0; }, platform::Duration(300)))
            return state.SkipWithError("the pictures did not come");
        longest = std::max(longest, waited.load());
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["backdrop_wait_ms"] = longest;
    if (longest > 100) {
        const std::string message =
            "goal missed: unrelated background work waited " + std::to_string(int(longest)) + " ms";
        state.SkipWithError(message.c_str());
    }
}
BENCHMARK(BM_GlobalQueueWhileCostlyPicturesLoad)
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
