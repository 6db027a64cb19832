// Pictures made to cost a decoder time or memory, each decoded as the picture cache decodes it for
// the phone's screen (750 x 1334 pixels, filled), beside the ordinary picture of its kind (the
// control): a phone's photo, the stand-in server's huge PNG, a small GIF. Reported: the time of a
// decode (over_control_ms: over its control's), the memory it took at its peak (decode_peak_MB,
// the process's high-water mark over what it held before) and whether it was refused (`refused`,
// the picture's placeholder then shows).
//
// Goal: no picture costs more than a second over its control, and none takes more than the
// decode admission's bytes (PictureLimits::decodeMemoryBytes) and the screen twice over at its
// peak. A progressive 48-megapixel photo is shown, not refused.
#include "platform/gfx/Image.h"
#include "platform/gfx/PictureLimits.h"
#include "tests/support/HugePicture.h"
#include "tests/support/PeakMemory.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <map>
#include <string>

namespace {

// What each row decodes; the controls come first, each row names its control.
enum Kind {
    kPhoto,              // control: a phone's 12-megapixel photo, baseline
    kHugePng,            // control: the stand-in server's 10000 x 10000 PNG
    kSmallGif,           // control: one frame of 316 x 316
    kProgressive48MP,    // a phone's 48-megapixel photo, progressive (8000 x 6000, 4:2:0)
    kProgressive444,     // 10000 x 10000, progressive, full colour
    kArithmeticNoise,    // 5000 x 5000 of noise, progressive, arithmetic-coded
    kProgressiveNoise,   // 5600 x 5600 of noise, progressive
    kManyScans,          // 3000 x 3000, 499 scans
    kInksProgressive,    // 3400 x 3400 of inks (CMYK), progressive
    kInksBaseline,       // 10000 x 10000 of inks (CMYK)
    kRestartEveryRow,    // 10000 x 10000 with a restart marker after every row of blocks
    kGifWithLongComment, // 30 MB of comment before a 316 x 316 frame
    kWidePng,            // 10000 x 10000 of 16-bit red, green, blue and alpha
    kArithmeticRefined,  // 5000 x 5000 full colour, arithmetic-coded, 30 refinements of the whole AC band
};

constexpr const char* kNames[] = {
    "photo_12MP",
    "huge_png",
    "small_gif",
    "progressive_48MP",
    "progressive_444_100MP",
    "arithmetic_noise",
    "progressive_noise",
    "scans_499",
    "inks_progressive",
    "inks_baseline",
    "restart_every_row",
    "gif_30MB_comment",
    "png_16bit_rgba",
    "arithmetic_refinements",
};

Kind controlOf(Kind kind) {
    if (kind == kHugePng || kind == kWidePng) return kHugePng;
    if (kind == kSmallGif || kind == kGifWithLongComment) return kSmallGif;
    return kPhoto;
}

// What a photo holds: soft changes of colour with the grain of a sensor on them.
std::string photoJpeg(int width, int height, support::JpegKind kind) {
    support::Noise noise;
    const int channels = kind.inks != JCS_UNKNOWN ? 4 : 3;
    return support::rowWrittenJpeg(width, height, kind, [&](int y, std::vector<JSAMPLE>& row) {
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c)
                row[std::size_t(x * channels + c)] =
                    JSAMPLE(((x * (c + 1) / 7 + y * (3 - c) / 5) & 0xbf) + (noise.next() & 0x1f));
    });
}

std::string noiseJpeg(int width, int height, support::JpegKind kind) {
    support::Noise noise;
    return support::rowWrittenJpeg(width, height, kind, [&](int, std::vector<JSAMPLE>& row) {
        for (auto& sample : row)
            sample = noise.next();
    });
}

// A GIF with a comment of that many bytes before its first frame, in blocks of one byte each (the
// format allows up to 255): two bytes of file for every byte of comment.
std::string gifWithComment(std::size_t commentBytes) {
    const std::string gif = support::writeGif(316, 316, {{0, 0, 0, 316, 316, 4}});
    if (gif.empty()) return {};
    // After the header, the logical screen and its colour table of four.
    constexpr std::size_t kAfterColours = 6 + 7 + 4 * 3;
    std::string comment = "\x21\xfe";
    for (std::size_t left = commentBytes; left > 0;) {
        const std::size_t n = 1;
        comment += char(n);
        comment.append(n, 'c');
        left -= n;
    }
    comment += '\0';
    return gif.substr(0, kAfterColours) + comment + gif.substr(kAfterColours);
}

std::string widePng(int side) {
    return support::rowWrittenPng(side, side, PNG_COLOR_TYPE_RGB_ALPHA, 16, false,
                                  [&](int y, std::vector<png_byte>& row) {
                                      for (int x = 0; x < side; ++x)
                                          for (int c = 0; c < 4; ++c) {
                                              const int v = c == 3 ? 0xffff : (x * (c + 1) + y) & 0xffff;
                                              row[std::size_t(x * 8 + c * 2)] = png_byte(v >> 8);
                                              row[std::size_t(x * 8 + c * 2 + 1)] = png_byte(v);
                                          }
                                  });
}

const std::string& picture(Kind kind) {
    static std::map<Kind, std::string> made;
    auto& bytes = made[kind];
    if (!bytes.empty()) return bytes;
    switch (kind) {
    case kPhoto:
        bytes = photoJpeg(4000, 3000, {.quality = 90});
        break;
    case kHugePng:
        bytes = support::hugePng(10000, 10000);
        break;
    case kSmallGif:
        bytes = support::writeGif(316, 316, {{0, 0, 0, 316, 316, 4}});
        break;
    case kProgressive48MP:
        bytes = photoJpeg(8000, 6000, {.progressive = true, .quality = 90});
        break;
    case kProgressive444:
        bytes = photoJpeg(10000, 10000, {.progressive = true, .subsampled = false, .quality = 90});
        break;
    case kArithmeticNoise:
        bytes = noiseJpeg(5000, 5000, {.progressive = true, .quality = 95, .arithmetic = true});
        break;
    case kProgressiveNoise:
        bytes = noiseJpeg(5600, 5600, {.progressive = true, .quality = 95});
        break;
    case kManyScans:
        bytes = photoJpeg(3000, 3000, {.subsampled = false, .quality = 90, .scans = 499});
        break;
    case kInksProgressive:
        bytes = noiseJpeg(3400, 3400,
                          {.progressive = true, .subsampled = false, .inks = JCS_CMYK, .quality = 95});
        break;
    case kInksBaseline:
        bytes = photoJpeg(10000, 10000, {.subsampled = false, .inks = JCS_CMYK, .quality = 60});
        break;
    case kRestartEveryRow:
        bytes = photoJpeg(10000, 10000, {.quality = 90, .restartEveryRow = true});
        break;
    case kGifWithLongComment:
        bytes = gifWithComment(15u << 20);
        break;
    case kWidePng:
        bytes = widePng(10000);
        break;
    case kArithmeticRefined:
        bytes = support::coefficientJpeg(5000, 5000, {.arithmetic = true, .firstBit = 10});
        break;
    }
    return bytes;
}

std::map<Kind, double> g_seconds; // the mean decode of each kind measured so far

double threadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void BM_Decode(benchmark::State& state) {
    const auto kind = Kind(state.range(0));
    state.SetLabel(kNames[kind]);
    const std::string& bytes = picture(kind);
    if (bytes.empty()) return state.SkipWithError("cannot make the picture");
    const platform::Image::ShownSize screen{750, 1334, true};
    double peak = 0, seconds = 0, processor = 0;
    bool refused = false;
    std::string error;
    for (auto _ : state) {
        const support::PeakMemory memory;
        const auto start = std::chrono::steady_clock::now();
        const double startProcessor = threadSeconds();
        auto image = platform::Image::decode(bytes, 1, screen, &error);
        processor += threadSeconds() - startProcessor;
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(took);
        seconds += took;
        refused = !image;
        benchmark::DoNotOptimize(image);
        image.reset();
        peak = std::max(peak, memory.megabytes());
    }
    seconds /= double(std::max<std::int64_t>(state.iterations(), 1));
    g_seconds[kind] = seconds;
    state.counters["file_KB"] = double(bytes.size()) / 1024;
    state.counters["decode_peak_MB"] = peak;
    // The decode's own processor time: what it costs whatever else the machine runs.
    processor /= double(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["decode_cpu_ms"] = processor * 1000;
    state.counters["refused"] = refused;
    const Kind control = controlOf(kind);
    const double over = control == kind || !g_seconds.count(control) ? 0 : seconds - g_seconds[control];
    state.counters["over_control_ms"] = over * 1000;
    std::string missed;
    if (over > 1) missed = "more than a second over its control";
    if (peak > double(platform::PictureLimits::decodeMemoryBytes) / 1048576 + 2 * 4 + 16)
        missed = "more memory than the coefficients' budget and the screen twice";
    if (kind == kProgressive48MP && refused) missed = "a phone's photo refused: " + error;
    if (!missed.empty()) {
        // The figures stay in sight: an error hides the counters.
        const std::string message = "goal missed: " + missed + " (" + std::to_string(int(seconds * 1000)) +
                                    " ms, " + std::to_string(int(processor * 1000)) + " ms of processor, " +
                                    std::to_string(int(peak)) + " MB at the peak)";
        state.SkipWithError(message.c_str());
    }
}
BENCHMARK(BM_Decode)
    ->ArgName("kind")
    ->DenseRange(kPhoto, kArithmeticRefined)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace

BENCHMARK_MAIN();
