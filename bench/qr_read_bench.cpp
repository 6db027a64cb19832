// Reading a visitor's QR code from a 1280 x 720 camera frame: through the camera stand-in (the
// frame shown to a running capture session, turned to grey, read on the metadata output's queue
// and handed to its delegate) against zbar alone scanning the same frame's grey pixels with the
// same symbologies. Prints the ratio of the two; the stand-in should cost at most 1.2x.
//
// Also a camera's photo of a pass shown to the camera from its file (`camera FILE`, a picture
// dropped on the window): 12 megapixels, shaped like the screen or held up to the camera, until its
// code is read; with the memory that took at its peak (peak_MB). Goal: no more than the screen's
// frame decoded twice over and read (32 MB).
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "platform/services/BarcodeReader.h"
#include "platform/services/CameraFrameSource.h"
#include "platform/services/CaptureDevice.h"
#include "platform/services/CaptureSession.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>
#include <zbar.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>

using namespace platform;

namespace {

double g_output = 0;
double g_zbar = 0;

const std::vector<std::string> kTypes = {MetadataObjectType::QRCode, MetadataObjectType::EAN13Code,
                                         MetadataObjectType::EAN8Code, MetadataObjectType::Code128Code};

std::shared_ptr<Image> cameraFrame() {
    static auto frame = CameraFrameSource::qrCodeFrame("VP7001-3F9A2C", {1280, 720}, {640, 360}, 300);
    return frame;
}

// Waits on the bench's thread for the delegate's call on the output's queue.
class Waiter : public CaptureMetadataOutputObjectsDelegate {
  public:
    void captureOutput_didOutputMetadataObjects(CaptureMetadataOutput&,
                                                const std::vector<MetadataObject>& objects) override {
        std::lock_guard lock(m_mutex);
        m_text = objects.front().stringValue;
        ++m_calls;
        m_changed.notify_all();
    }
    std::string waitForCall(int n) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_calls >= n; });
        return m_text;
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_calls = 0;
    std::string m_text;
};

// A running session whose output reads the codes to the waiter.
std::shared_ptr<CaptureSession> runningSession(const std::shared_ptr<Waiter>& waiter) {
    auto session = CaptureSession::create();
    session->addInput(
        CaptureDeviceInput::deviceInputWithDevice(CaptureDevice::defaultDeviceWithMediaTypeVideo()));
    auto output = CaptureMetadataOutput::create();
    session->addOutput(output);
    output->setMetadataObjectsDelegate(waiter, DispatchQueue::serial("QRCodeQueue"));
    output->setMetadataObjectTypes(kTypes);
    session->startRunning();
    return session;
}

void BM_MetadataOutput(benchmark::State& state) {
    auto waiter = std::make_shared<Waiter>();
    auto session = runningSession(waiter);
    const auto frame = cameraFrame();
    int calls = 0;
    for (auto _ : state) {
        CameraFrameSource::shared().showPicture(frame);
        if (waiter->waitForCall(++calls) != "VP7001-3F9A2C") state.SkipWithError("read the wrong text");
        // The delegate's reference goes back to the main loop: let it go there.
        RunLoop::main().runUntilIdle();
    }
    session->stopRunning();
}

void BM_PhotoFileToCode(benchmark::State& state) {
    const bool screenShaped = state.range(0) == 0;
    static support::TempDir work("vuvar-qr-bench");
    const auto file = work.path() / (screenShaped ? "screen.jpg" : "held.jpg");
    if (!std::filesystem::exists(file)) {
        // A phone's photo: 2600 x 4624 upright, or 4000 x 3000 across.
        const Size size = screenShaped ? Size{2600, 4624} : Size{4000, 3000};
        const auto photo = CameraFrameSource::qrCodeFrame(
            "VP7001-3F9A2C", size, {size.width / 2, size.height / 2.6}, size.width / 3);
        std::ofstream(file, std::ios::binary) << photo->jpegData(0.9);
    }
    auto waiter = std::make_shared<Waiter>();
    auto session = runningSession(waiter);
    int calls = 0;
    double peak = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const support::PeakMemory memory;
        std::string error;
        if (!CameraFrameSource::shared().showPictureFile(file, &error)) state.SkipWithError(error.c_str());
        if (waiter->waitForCall(++calls) != "VP7001-3F9A2C") state.SkipWithError("read the wrong text");
        peak = std::max(peak, memory.megabytes());
        RunLoop::main().runUntilIdle();
    }
    session->stopRunning();
    const double each =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
        std::max(1.0, double(state.iterations()));
    state.counters["peak_MB"] = peak;
    if (peak > 32) {
        // The figures stay in sight: an error hides the counters.
        const std::string message = "goal missed: " + std::to_string(int(peak)) + " MB at the peak (" +
                                    std::to_string(int(each)) + " ms a photo)";
        state.SkipWithError(message.c_str());
    }
}

// A folder of pictures shown to the camera (`camera FOLDER`), one frame each: 300 photos of a
// street (4000 x 3000, no code in them) and then the pass, until its code is read; the control is
// the folder with the pass alone. Reported: the time over the control for each picture before the
// pass (per_picture_ms).
void BM_PhotoFolderToCode(benchmark::State& state) {
    const int others = int(state.range(0));
    static support::TempDir work("vuvar-qr-folder-bench");
    const auto folder = work.path() / ("folder" + std::to_string(others));
    if (!std::filesystem::exists(folder)) {
        std::filesystem::create_directories(folder);
        const Size size{4000, 3000};
        const auto pass = CameraFrameSource::qrCodeFrame("VP7001-3F9A2C", size,
                                                         {size.width / 2, size.height / 2}, size.height / 2);
        std::ofstream(folder / "z_pass.jpg", std::ios::binary) << pass->jpegData(0.9);
        if (others > 0) {
            // The same photo each time: hard links, so the folder costs one file of disk.
            Canvas street(int(size.width), int(size.height));
            for (int i = 0; i < 40; ++i)
                street.fillRect({i * 100.0, (i * 37) % 2000 + 0.0, 100, 1000},
                                Color{(i % 5) / 5.0, (i % 3) / 3.0, (i % 7) / 7.0, 1});
            const auto first = folder / "photo_000.jpg";
            std::ofstream(first, std::ios::binary) << street.image()->jpegData(0.9);
            for (int i = 1; i < others; ++i) {
                char name[32];
                std::snprintf(name, sizeof name, "photo_%03d.jpg", i);
                std::filesystem::create_hard_link(first, folder / name);
            }
        }
    }
    auto waiter = std::make_shared<Waiter>();
    auto session = runningSession(waiter);
    int calls = 0;
    for (auto _ : state) {
        std::string error;
        if (!CameraFrameSource::shared().showPictureFile(folder, &error)) state.SkipWithError(error.c_str());
        if (waiter->waitForCall(++calls) != "VP7001-3F9A2C") state.SkipWithError("read the wrong text");
        DispatchQueue::waitForBackgroundWork(Duration(600));
        RunLoop::main().runUntilIdle();
    }
    session->stopRunning();
}

void BM_ZbarAlone(benchmark::State& state) {
    using namespace zbar;
    const GreyFrame grey = GreyFrame::fromImage(*cameraFrame());
    zbar_image_scanner_t* scanner = zbar_image_scanner_create();
    zbar_image_scanner_set_config(scanner, ZBAR_NONE, ZBAR_CFG_ENABLE, 0);
    for (auto type : {ZBAR_QRCODE, ZBAR_EAN13, ZBAR_EAN8, ZBAR_CODE128})
        zbar_image_scanner_set_config(scanner, type, ZBAR_CFG_ENABLE, 1);
    for (auto _ : state) {
        zbar_image_t* image = zbar_image_create();
        zbar_image_set_format(image, zbar_fourcc('Y', '8', '0', '0'));
        zbar_image_set_size(image, static_cast<unsigned>(grey.width), static_cast<unsigned>(grey.height));
        zbar_image_set_data(image, grey.pixels.data(), grey.pixels.size(), nullptr);
        if (zbar_scan_image(scanner, image) < 1) state.SkipWithError("zbar found no code");
        benchmark::DoNotOptimize(zbar_symbol_get_data(zbar_image_first_symbol(image)));
        zbar_image_destroy(image);
    }
    zbar_image_scanner_destroy(scanner);
}

} // namespace

BENCHMARK(BM_MetadataOutput)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZbarAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PhotoFolderToCode)
    ->ArgName("photos_before_the_pass")
    ->Arg(0)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_PhotoFileToCode)
    ->ArgName("held")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            // One run, or the median of repeated runs (a loaded machine is noisy).
            if (run.error_occurred || (!run.aggregate_name.empty() && run.aggregate_name != "median"))
                continue;
            if (run.benchmark_name().find("MetadataOutput") != std::string::npos)
                g_output = run.GetAdjustedRealTime();
            if (run.benchmark_name().find("ZbarAlone") != std::string::npos)
                g_zbar = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RunLoop::main().useManualClock();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (g_output > 0 && g_zbar > 0)
        std::printf("metadata output / zbar alone, 1280x720 frame: %.2fx (target at most 1.20x)\n",
                    g_output / g_zbar);
    benchmark::Shutdown();
    return 0;
}
