// Draws the pictures the tours hold in front of the QR scanner's camera: a visitor's phone screen
// with the pass's QR code, as the phone upright sees it (750 x 1334 pixels, the code where the scan
// frame is). The pictures in tests/tours/camera are this program's output:
//
//     draw_camera_pictures [output-folder]     (default: the source tree's tests/tours/camera)
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/TextLayout.h"
#include "platform/gfx/TextStyle.h"
#include "platform/services/CameraFrameSource.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct CameraPicture {
    std::string file;
    std::string code; // the QR code's text (a fixture code of the stand-in server)
    std::string caption;
};

const CameraPicture kPictures[] = {
    {"visitor-pass.png", "VP7001-3F9A2C", "访客通行证 · 张小明"},
};

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1 ? argv[1] : VUVAR_CAMERA_DIR;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    int failures = 0;
    for (const auto& picture : kPictures) {
        // The code in the middle of the scan frame of a 375 x 667 phone (its top 114 points down).
        auto frame = platform::CameraFrameSource::qrCodeFrame(picture.code, {750, 1334}, {375, 480}, 300);
        if (!frame) {
            std::fprintf(stderr, "draw_camera_pictures: no code for %s\n", picture.code.c_str());
            ++failures;
            continue;
        }
        platform::Canvas canvas(frame);
        platform::TextStyle style;
        style.font = platform::Font::boldSystem(40);
        style.color = platform::Color::fromHex(0x35ABE8);
        style.alignment = platform::TextAlignment::center;
        canvas.drawText(picture.caption, {0, 700, 750, 60}, style);
        const auto path = folder / picture.file;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        const std::string png = frame->pngData();
        out.write(png.data(), static_cast<std::streamsize>(png.size()));
        if (png.empty() || !out.flush()) {
            std::fprintf(stderr, "draw_camera_pictures: cannot write %s\n", path.c_str());
            ++failures;
            continue;
        }
        std::printf("%s\n", path.c_str());
    }
    return failures == 0 ? 0 : 1;
}
