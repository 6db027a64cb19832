// Pictures whose files are small and whose decoding is not: each decoded as the picture cache
// decodes it for the phone's screen (750 x 1334 pixels, filled), once an iteration, beside an
// ordinary picture of its kind. Reported: the time, and the memory the decoding took at its peak
// (decode_peak_MB: the process's high-water mark, reset before each decode, over what it held
// before); `refused` is 1 where the decoder turned the picture away with a reason.
//
// Goal: no decode takes more than 64 MB at its peak (the phone's screen decoded twice over, and the
// decoder's own rows and tables).
#include "platform/foundation/AppData.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/PictureLimits.h"
#include "tests/support/HugePicture.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

enum Kind {
    kBaselineJpeg,    // 10000 x 10000, the ordinary JPEG
    kProgressiveJpeg, // the same, progressive
    kStillGif,        // one frame of 316 x 316, the ordinary GIF
    kWanderingGif,    // 1000 frames of 16 x 16 on a screen of 316 x 316: 35 KB of file
    kBigGif,          // 6 frames of 4000 x 4000
};

const std::string& picture(Kind kind) {
    static std::map<Kind, std::string> made;
    auto& bytes = made[kind];
    if (!bytes.empty()) return bytes;
    switch (kind) {
    case kBaselineJpeg:
        bytes = support::hugeJpeg(10000, 10000, false);
        break;
    case kProgressiveJpeg:
        bytes = support::hugeJpeg(10000, 10000, true);
        break;
    case kStillGif:
        bytes = support::writeGif(316, 316, {{0, 0, 0, 316, 316, 4}});
        break;
    case kWanderingGif:
        bytes = support::wanderingGif(316, 1000, 16);
        break;
    case kBigGif: {
        std::vector<support::GifFrame> frames;
        for (int i = 0; i < 6; ++i)
            frames.push_back({i % 3, 0, 0, 4000, 4000, 10});
        bytes = support::writeGif(4000, 4000, frames);
        break;
    }
    }
    return bytes;
}

void BM_DecodeForTheScreen(benchmark::State& state) {
    const auto kind = Kind(state.range(0));
    const std::string& bytes = picture(kind);
    if (bytes.empty()) return state.SkipWithError("cannot make the picture");
    const platform::Image::ShownSize screen{750, 1334, true};
    double peak = 0, seconds = 0;
    bool refused = false;
    for (auto _ : state) {
        const support::PeakMemory memory;
        const auto start = std::chrono::steady_clock::now();
        std::string error;
        auto image = platform::Image::decode(bytes, 1, screen, &error);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(took);
        seconds += took;
        refused = !image;
        benchmark::DoNotOptimize(image);
        image.reset();
        peak = std::max(peak, memory.megabytes());
    }
    state.counters["file_KB"] = double(bytes.size()) / 1024;
    state.counters["decode_peak_MB"] = peak;
    state.counters["refused"] = refused;
    if (peak > 64) {
        // The figures stay in sight: an error hides the counters.
        const std::string message = "goal missed: " + std::to_string(int(peak)) + " MB at the peak (" +
                                    std::to_string(int(seconds * 1000 / double(state.iterations()))) +
                                    " ms a decode, file of " + std::to_string(bytes.size() / 1024) + " KB)";
        state.SkipWithError(message.c_str());
    }
}
BENCHMARK(BM_DecodeForTheScreen)
    ->ArgName("kind")
    ->DenseRange(kBaselineJpeg, kBigGif)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The album's large photo, a phone's progressive photo of 54 megapixels (26 MB, grain and all),
// decoded as the album decodes it for a thumbnail (what:0) and as the pick does for the screen
// (what:1): from its file, a piece at a time (from:0), and, for comparison, its file read whole and
// decoded from memory (from:1). Reported as above.
//
// Goal: from its file, the decode holds its coefficients kept compact (33 MB for this photo) and its
// picture, never the file: under 40 MB at its peak.
void BM_AlbumPhoto(benchmark::State& state) {
    const bool forTheScreen = state.range(0) == 1, fromMemory = state.range(1) == 1;
    static const support::TempDir folder("vuvar-album-photo");
    const auto path = folder.path() / "IMG_0001.JPG";
    if (!std::filesystem::exists(path))
        std::ofstream(path, std::ios::binary) << support::cameraPhoto(9000, 6000);
    // As the album asks: a square thumbnail filled, or the screen's pixels fitted.
    const platform::Image::ShownSize shown = forTheScreen ? platform::Image::ShownSize{750, 1334, false}
                                                          : platform::Image::ShownSize{150, 150, true};
    double peak = 0, seconds = 0;
    for (auto _ : state) {
        const support::PeakMemory memory;
        const auto start = std::chrono::steady_clock::now();
        std::string error;
        std::shared_ptr<platform::Image> image;
        if (fromMemory) {
            const auto bytes = platform::readFile(path, platform::PictureLimits::maxFileBytes);
            if (bytes) image = platform::Image::decode(*bytes, 1, shown, &error);
        } else {
            image = platform::Image::decodeFile(path, 1, shown, &error);
        }
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!image) return state.SkipWithError(("cannot decode the photo: " + error).c_str());
        state.SetIterationTime(took);
        seconds += took;
        image.reset();
        peak = std::max(peak, memory.megabytes());
    }
    state.counters["file_MB"] = double(std::filesystem::file_size(path)) / (1 << 20);
    state.counters["decode_peak_MB"] = peak;
    if (!fromMemory && peak > 40) {
        const std::string message = "goal missed: " + std::to_string(int(peak)) + " MB at the peak (" +
                                    std::to_string(int(seconds * 1000 / double(state.iterations()))) +
                                    " ms a decode)";
        state.SkipWithError(message.c_str());
    }
}
BENCHMARK(BM_AlbumPhoto)
    ->ArgNames({"what", "from"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

BENCHMARK_MAIN();
