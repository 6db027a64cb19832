// Opening the multi-select photo picker on a saved-photos album of 3,000 photos (1024 x 768 JPEGs,
// none seen before): from the moment it is presented to the window's first frame drawn
// (first_frame_ms, the iteration's time), and until every thumbnail it shows has come
// (thumbnails_ms). The same with 30 photos shows what the album's size adds.
//
// Goal: the first frame within 300 ms with 3,000 photos.
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "platform/services/MultiImagePickerController.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>

using namespace platform;

namespace {

// A photo-like picture: soft gradients, as a camera's JPEG is, of about 60 KB.
std::string photo() {
    const int w = 1024, h = 768;
    Canvas canvas(w, h);
    for (int band = 0; band < 16; ++band)
        canvas.fillRect({0, band * h / 16.0, double(w), h / 16.0},
                        Color{0.4 + 0.3 * std::sin(band / 3.0), 0.5, 0.6 + 0.3 * std::cos(band / 5.0), 1});
    return canvas.image()->jpegData(0.85);
}

// An album of `count` photos under a folder of its own; kept for the process.
std::filesystem::path album(int count) {
    static support::TempDir work("vuvar-picker-bench");
    const auto root = work.path() / std::to_string(count);
    if (std::filesystem::exists(root)) return root;
    const auto folder = root / "Camera Roll";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / PhotoLibrary::kManifestName)
        << R"({"type": 16, "name": "Camera Roll", "order": 0})";
    const std::string bytes = photo();
    for (int i = 1; i <= count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.JPG", i);
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
    return root;
}

void BM_OpenPickerToFirstFrame(benchmark::State& state) {
    const int count = int(state.range(0));
    const auto root = album(count);
    auto& loop = RunLoop::main();
    loop.reset();
    loop.useManualClock();
    auto window = Window::create({0, 0, 375, 667});
    window->makeKeyAndVisible();
    auto screen = ViewController::create();
    window->setRootViewController(screen);
    window->layoutIfNeeded();
    auto frame = Image::create(750, 1334, 2);
    double firstFrames = 0, thumbnails = 0;
    for (auto _ : state) {
        // Nothing made before: every thumbnail decoded again.
        PhotoLibrary::reset();
        PhotoLibrary::setRootDirectory(root);
        const auto start = std::chrono::steady_clock::now();
        auto picker = MultiImagePickerController::create();
        screen->presentViewController(picker, false);
        window->layoutIfNeeded();
        Renderer::renderInto(*window, frame);
        benchmark::DoNotOptimize(frame->data());
        const double firstFrame =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(firstFrame);
        firstFrames += firstFrame * 1000;
        // The thumbnails on screen come back to the main loop as they are made.
        loop.runUntil([] { return !DispatchQueue::hasBackgroundWork(); }, Duration(120));
        loop.runUntilIdle();
        window->layoutIfNeeded();
        Renderer::renderInto(*window, frame);
        thumbnails +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        picker->dismissViewControllerAnimated(false);
        loop.runUntilIdle();
    }
    const double runs = std::max(1.0, double(state.iterations()));
    state.counters["first_frame_ms"] = firstFrames / runs;
    state.counters["thumbnails_ms"] = thumbnails / runs;
    window->setRootViewController(nullptr);
    PhotoLibrary::reset();
    loop.reset();
    if (count >= 3000 && firstFrames / runs > 300) {
        const std::string message =
            "goal missed: the first frame took " + std::to_string(int(firstFrames / runs)) + " ms";
        state.SkipWithError(message.c_str());
    }
}
BENCHMARK(BM_OpenPickerToFirstFrame)
    ->ArgName("photos")
    ->Arg(30)
    ->Arg(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

BENCHMARK_MAIN();
