// Reading a visitor's QR code from a 1280 x 720 camera frame: through the camera stand-in (the
// frame shown to a running capture session, turned to grey, read on the metadata output's queue
// and handed to its delegate) against zbar alone scanning the same frame's grey pixels with the
// same symbologies. Prints the ratio of the two; the stand-in should cost at most 1.2x.
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/Image.h"
#include "platform/services/BarcodeReader.h"
#include "platform/services/CameraFrameSource.h"
#include "platform/services/CaptureDevice.h"
#include "platform/services/CaptureSession.h"

#include <benchmark/benchmark.h>
#include <zbar.h>

#include <condition_variable>
#include <cstdio>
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

void BM_MetadataOutput(benchmark::State& state) {
    auto waiter = std::make_shared<Waiter>();
    auto session = CaptureSession::create();
    session->addInput(
        CaptureDeviceInput::deviceInputWithDevice(CaptureDevice::defaultDeviceWithMediaTypeVideo()));
    auto output = CaptureMetadataOutput::create();
    session->addOutput(output);
    output->setMetadataObjectsDelegate(waiter, DispatchQueue::serial("QRCodeQueue"));
    output->setMetadataObjectTypes(kTypes);
    session->startRunning();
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
