#pragma once
// A picture far larger than any row shows one (1200 x 900 pixels), served by a stand-in server of
// its own: the pixels it arrives with tell whether it was decoded for the view that shows it or for
// the whole screen.
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/Image.h"
#include "platform/services/PictureCache.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "tests/support/DevServer.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace support {

class BigPicture {
  public:
    static constexpr int kWidth = 1200;
    static constexpr int kHeight = 900;

    BigPicture()
        : m_server(DevServer::startWithPictures(
              {{"big.png", platform::Image::create(kWidth, kHeight)->pngData()}})) {}
    std::string url() const { return m_server->baseUrl() + "/pictures/big.png"; }

    // Waits until the picture cache has ended its loads and `view` shows a picture other than
    // `placeholder`; then whether that picture was decoded for the view as it is now laid out: no
    // smaller than the view's pixels, and with at most twice as many pixels (what a decode for a size
    // costs at most), not those of the whole screen.
    static ::testing::AssertionResult decodedForTheView(const platform::ImageView& view,
                                                        const std::shared_ptr<platform::Image>& placeholder) {
        auto shown = [&] { return view.image() && view.image() != placeholder; };
        auto& cache = platform::PictureCache::shared();
        if (auto ended = waitUntil([&] { return shown() || cache.loadsInFlight() == 0; }, "the picture");
            !ended)
            return ended;
        platform::RunLoop::main().runUntilIdle(); // a completion comes on a later turn of the loop
        if (!shown()) return ::testing::AssertionFailure() << "the picture did not arrive";
        const double scale = platform::Screen::main().scale();
        const double width = std::ceil(view.bounds().width * scale);
        const double height = std::ceil(view.bounds().height * scale);
        const auto& image = view.image();
        const double pixels = double(image->pixelWidth()) * image->pixelHeight();
        auto said = [&] {
            return ::testing::AssertionFailure()
                   << "decoded at " << image->pixelWidth() << " x " << image->pixelHeight()
                   << " for a view of " << width << " x " << height << " pixels";
        };
        if (width <= 0 || height <= 0) return said() << ", which has no size";
        // A picture that fills the view covers it; one that fits inside reaches one of its sides.
        const bool narrower = image->pixelWidth() < width, lower = image->pixelHeight() < height;
        if (view.contentMode() == platform::ContentMode::scaleAspectFit ? narrower && lower
                                                                        : narrower || lower)
            return said() << ": smaller";
        if (pixels > 2 * width * height) return said() << ": larger";
        return ::testing::AssertionSuccess();
    }

  private:
    std::unique_ptr<DevServer> m_server;
};

} // namespace support
