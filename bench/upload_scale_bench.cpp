// Preparing a camera photo for upload: a 4000 x 3000 photo-like JPEG scaled to 720 wide and
// compressed under the upload's size limit, against ImageMagick's
// `convert -resize 720x -quality 90` on the same file (when a working convert is installed).
// Prints the ratio of the two.
#include "core/UploadManager.h"
#include "platform/foundation/AppData.h"
#include "platform/gfx/Image.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

using namespace vuvar;
using platform::Image;

namespace {

double g_ours = 0;
double g_convert = 0;

// Soft gradients and a few large shapes like a scene, with a fine sensor grain on top, saved as a
// camera would (JPEG at 0.92).
std::string photoBytes() {
    constexpr int width = 4000, height = 3000;
    auto image = Image::create(width, height);
    auto* pixels = reinterpret_cast<std::uint32_t*>(image->mutableData());
    std::mt19937 random(42);
    std::uniform_int_distribution<int> grain(-6, 6);
    auto clamp = [](double v) { return static_cast<std::uint32_t>(std::fmin(255.0, std::fmax(0.0, v))); };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double fx = double(x) / width, fy = double(y) / height;
            double sky = fy < 0.45 ? 1.0 : 0.0;
            double wave = 40 * std::sin(fx * 23 + fy * 7) * std::cos(fy * 17);
            double disc = std::hypot(fx - 0.7, fy - 0.3) < 0.12 ? 60 : 0;
            double r = sky * (120 + 80 * fy) + (1 - sky) * (90 + wave + 60 * fx) + disc + grain(random);
            double g = sky * (170 + 60 * fy) + (1 - sky) * (120 + wave * 0.8) + disc * 0.8 + grain(random);
            double b = sky * (230 - 30 * fy) + (1 - sky) * (70 + wave * 0.5 + 40 * fy) + grain(random);
            pixels[std::size_t(y) * width + x] = 0xff000000u | clamp(r) << 16 | clamp(g) << 8 | clamp(b);
        }
    }
    return image->jpegData(0.92);
}

struct Photo {
    support::TempDir dir{"vuvar-upload-bench"};
    std::filesystem::path input = dir.path() / "photo.jpg";
    std::filesystem::path output = dir.path() / "out.jpg";
    std::string bytes;
    Photo() {
        bytes = photoBytes();
        platform::writeFileAtomically(input, bytes);
    }
};

Photo& photo() {
    static Photo shared;
    return shared;
}

std::string convertCommand() {
    return "convert '" + photo().input.string() + "' -resize 720x -quality 90 '" + photo().output.string() +
           "' >/dev/null 2>&1";
}

// A real ImageMagick that produced a 720-wide picture (a stand-in of the same name does not count).
bool convertWorks() {
    if (std::system("command -v convert >/dev/null 2>&1") != 0) return false;
    if (std::system(convertCommand().c_str()) != 0) return false;
    std::ifstream in(photo().output, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto image = Image::decode(bytes);
    return image && image->pixelWidth() == 720;
}

// What the upload does with a picture it was handed: scale, then compress.
void BM_ScaleAndCompress(benchmark::State& state) {
    auto decoded = Image::decode(photo().bytes);
    std::size_t size = 0;
    for (auto _ : state) {
        auto scaled = UploadManager::imageWithImageSimple(decoded);
        auto data = UploadManager::compressImage(*scaled, UploadManager::kMaxFileSize);
        size = data.size();
        benchmark::DoNotOptimize(data);
    }
    state.counters["bytes"] = double(size);
}

// The same from the file's bytes, as convert starts from the file.
void BM_DecodeScaleAndCompress(benchmark::State& state) {
    std::size_t size = 0;
    for (auto _ : state) {
        auto decoded = Image::decode(photo().bytes);
        auto scaled = UploadManager::imageWithImageSimple(decoded);
        auto data = UploadManager::compressImage(*scaled, UploadManager::kMaxFileSize);
        size = data.size();
        benchmark::DoNotOptimize(data);
    }
    state.counters["bytes"] = double(size);
}

void BM_ImageMagickConvert(benchmark::State& state) {
    if (!convertWorks()) {
        state.SkipWithError("no working ImageMagick convert installed");
        return;
    }
    const std::string command = convertCommand();
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("convert failed");
            break;
        }
    }
    state.counters["bytes"] = double(std::filesystem::file_size(photo().output));
}

} // namespace

BENCHMARK(BM_ScaleAndCompress)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DecodeScaleAndCompress)->Unit(benchmark::kMillisecond)->Iterations(5);
// An external process per run: a few runs, timed by the wall clock.
BENCHMARK(BM_ImageMagickConvert)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Reports the ratio of the file-to-file times after the run.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.error_occurred) continue;
            if (run.benchmark_name().find("DecodeScaleAndCompress") != std::string::npos)
                g_ours = run.GetAdjustedRealTime();
            else if (run.benchmark_name().find("ImageMagickConvert") != std::string::npos)
                g_convert = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (g_ours > 0 && g_convert > 0)
        std::printf("decode + scale + compress / convert -resize 720x -quality 90: %.2fx\n",
                    g_ours / g_convert);
    else
        std::printf("no ratio: ImageMagick's convert is not available\n");
    benchmark::Shutdown();
    return 0;
}
