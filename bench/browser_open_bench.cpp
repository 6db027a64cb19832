// Opening the image browser on a 12-megapixel photo (4000 x 3000 JPEG): decode the file, make the
// browser and its page, fit the picture, and draw the first frame of the window, against decoding
// the same file with TurboJPEG alone. Target: at most 1.5x in a Release build.
#include "core/KZQPlainNavgationController.h"
#include "core/KZQPlainViewController.h"
#include "media/KZQImageBrowserStyle.h"
#include "media/KZQImageHelper.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

using namespace platform;

namespace {

// Median or single-run real times of the two benchmarks, in milliseconds, written by
// RatioReporter; zero means that benchmark was not reported.
double g_open = 0;
double g_decode = 0;

// A photo-like picture: soft colour gradients with some grain, as a camera's JPEG is.
const std::string& photo() {
    // The encoded bytes are built once, on the first call, and shared by both benchmarks, so both
    // decode exactly the same file.
    static const std::string bytes = [] {
        const int w = 4000, h = 3000;
        auto image = Image::create(w, h);
        auto* pixels = reinterpret_cast<std::uint32_t*>(image->mutableData());
        std::mt19937 random(5);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Grain of 0 to 23 is added to every channel, and the clamp keeps each sum within
                // 0..255; at x = 0 the red value is 120 + grain.
                auto grain = int(random() % 24);
                auto r = std::uint32_t(std::clamp(int(120 + 100 * std::sin(x / 370.0)) + grain, 0, 255));
                auto g = std::uint32_t(std::clamp(int(110 + 90 * std::cos(y / 290.0)) + grain, 0, 255));
                auto b = std::uint32_t(std::clamp(int(140 + 80 * std::sin((x + y) / 530.0)) + grain, 0, 255));
                // Packed as 0xAARRGGBB with alpha always opaque.
                pixels[std::size_t(y) * w + x] = 0xff000000u | (r << 16) | (g << 8) | b;
            }
        return image->jpegData(0.9);
    }();
    return bytes;
}

// Every timed iteration decodes the JPEG, opens the browser on the screen and draws one window
// frame into `frame`. The window, navigation stack, frame buffer and encoded photo are all built
// before the loop, so their cost stays out of the timing.
void BM_OpenBrowserOn12MegapixelPhoto(benchmark::State& state) {
    RunLoop::main().reset();
    RunLoop::main().useManualClock();
    auto window = Window::create({0, 0, 375, 667});
    window->makeKeyAndVisible();
    auto navigation = vuvar::KZQPlainNavgationController::create(vuvar::KZQPlainViewController::create());
    window->setRootViewController(navigation);
    auto screen = vuvar::KZQPlainViewController::create();
    navigation->pushViewController(screen, false);
    window->layoutIfNeeded();
    // Twice the window's 375 x 667 points in each direction, at scale 2.
    auto frame = Image::create(750, 1334, 2);
    const std::string& bytes = photo();
    for (auto _ : state) {
        auto picture = Image::decode(bytes);
        vuvar::KZQImageHelper::instanceSingleton().loadImageBrowser(
            vuvar::BrowserPictures{picture}, std::nullopt, vuvar::KZQImageBrowserShowAnimationStyleFade, 0,
            screen);
        Renderer::renderInto(*window, frame);
        benchmark::DoNotOptimize(frame->data());
        // Dismissing the browser and draining the main loop are untimed, so each iteration opens
        // the browser on a screen that shows none.
        state.PauseTiming();
        screen->dismissViewControllerAnimated(false);
        RunLoop::main().runUntilIdle();
        state.ResumeTiming();
    }
    // Detaching the root and resetting the loop leaves no pending work for later benchmarks.
    window->setRootViewController(nullptr);
    RunLoop::main().reset();
}
BENCHMARK(BM_OpenBrowserOn12MegapixelPhoto)->Unit(benchmark::kMillisecond);

void BM_TurboJpegDecodeAlone(benchmark::State& state) {
    const std::string& bytes = photo();
    tjhandle handle = tjInitDecompress();
    for (auto _ : state) {
        // Into new memory each time, as a decoded picture is.
        int width = 0, height = 0, subsampling = 0, colorspace = 0;
        tjDecompressHeader3(handle, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                            &width, &height, &subsampling, &colorspace);
        // Four bytes per BGRA pixel: 4000 x 3000 x 4 = 48,000,000 bytes, freshly allocated each
        // iteration.
        unsigned char* pixels = tjAlloc(width * height * 4);
        tjDecompress2(handle, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), pixels,
                      width, width * 4, height, TJPF_BGRA, 0);
        benchmark::DoNotOptimize(pixels);
        tjFree(pixels);
    }
    tjDestroy(handle);
}
BENCHMARK(BM_TurboJpegDecodeAlone)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // The median when the runs are repeated, else the one run.
        for (const auto& run : runs) {
            // Plain runs pass this check; with repetitions, the median is reported after them, so
            // it overwrites their value.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            // Benchmarks are matched by a substring of their name.
            if (run.benchmark_name().find("OpenBrowser") != std::string::npos)
                g_open = run.GetAdjustedRealTime();
            if (run.benchmark_name().find("TurboJpeg") != std::string::npos)
                g_decode = run.GetAdjustedRealTime();
        }
        // The normal console output is still printed.
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The ratio is printed only when both times were recorded, for instance not when a filter left
    // one benchmark out.
    if (g_open > 0 && g_decode > 0)
        std::printf(
            "browser opened on a 12-megapixel photo / TurboJPEG decode alone: %.2fx (target at most 1.5x)\n",
            g_open / g_decode);
    // The exit status is 0 whether or not the target is met.
    benchmark::Shutdown();
    return 0;
}
