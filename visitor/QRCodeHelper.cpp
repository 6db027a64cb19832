/*
 * Makes sharp QR code pictures. loadQRForString gets a code at level M from the platform
 * generator, with one pixel per module. loadQRCodeImageFormCIImage enlarges it by copying the
 * nearest 32-bit source pixel, and loadQRImage optionally draws a logo at the centre of the
 * result. The single instance is a function-local static.
 */
#include "visitor/QRCodeHelper.h"

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/PictureLimits.h"
#include "platform/services/QRCodeGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vuvar {

QRCodeHelper& QRCodeHelper::instanceSingleton() {
    // C++11 initialises a function-local static once, even when threads race to the first call.
    static QRCodeHelper helper;
    return helper;
}

QRCodeHelper::ImagePtr QRCodeHelper::loadQRCodeImageFormQRString(const std::string& text, double size) const {
    return loadQRCodeImageFormCIImage(loadQRForString(text), size);
}

QRCodeHelper::ImagePtr QRCodeHelper::loadQRCodeImageFormQRString(const std::string& text, double size,
                                                                 const ImagePtr& logo,
                                                                 double logoSize) const {
    return loadQRImage(loadQRCodeImageFormQRString(text, size), logo, logoSize);
}

QRCodeHelper::ImagePtr QRCodeHelper::loadQRForString(const std::string& text) const {
    return platform::QRCodeGenerator::outputImage(text, platform::QRCodeGenerator::CorrectionLevel::M);
}

QRCodeHelper::ImagePtr QRCodeHelper::loadQRCodeImageFormCIImage(const ImagePtr& image, double size) const {
    // No code, or no size to draw it at: no picture (and no division by a zero side).
    if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0 || !(size > 0)) return nullptr;
    const int w = image->pixelWidth(), h = image->pixelHeight();
    // Example: a 25-pixel code at size 375 has factor 15 and comes out 375 × 375; at size 110 the
    // factor is 4.4 and it comes out 110 × 110.
    const double factor = std::min(size / w, size / h);
    const double outWidth = std::trunc(w * factor), outHeight = std::trunc(h * factor);
    // A scaled side under 1 pixel or over the platform limit yields no picture instead of an empty
    // or oversized one.
    if (!(outWidth >= 1 && outHeight >= 1) || outWidth > platform::PictureLimits::maxDimension ||
        outHeight > platform::PictureLimits::maxDimension)
        return nullptr;
    auto result = platform::Image::createUnfilled(static_cast<int>(outWidth), static_cast<int>(outHeight));
    if (!result) return nullptr;
    const auto* source = image->data();
    for (int y = 0; y < result->pixelHeight(); ++y) {
        // The source row is y / factor, truncated; clamping to h - 1 keeps rounding at the last
        // row inside the source. Rows are read as 4-byte pixels.
        const int sy = std::min(h - 1, static_cast<int>(y / factor));
        const auto* from =
            reinterpret_cast<const std::uint32_t*>(source + static_cast<std::size_t>(sy) * image->stride());
        auto* to = reinterpret_cast<std::uint32_t*>(result->mutableData() +
                                                    static_cast<std::size_t>(y) * result->stride());
        for (int x = 0; x < result->pixelWidth(); ++x)
            to[x] = from[std::min(w - 1, static_cast<int>(x / factor))];
    }
    return result;
}

QRCodeHelper::ImagePtr QRCodeHelper::loadQRImage(const ImagePtr& image, const ImagePtr& logo,
                                                 double logoSize) const {
    if (!image) return nullptr;
    const double width = image->size().width, height = image->size().height;
    // The logo must be strictly smaller than both sides, or no picture comes back, even when logo
    // is null; a NaN logoSize also fails this test.
    if (!(logoSize < width) || !(logoSize < height)) return nullptr;
    // The canvas uses the picture's pixel size and scale, while drawing uses its point size, so
    // the copy covers the canvas one-to-one.
    platform::Canvas canvas(image->pixelWidth(), image->pixelHeight(), image->scale());
    canvas.drawImage(*image, {0, 0, width, height});
    if (logo)
        canvas.drawImage(*logo, {width / 2 - logoSize / 2, height / 2 - logoSize / 2, logoSize, logoSize});
    return canvas.image();
}

} // namespace vuvar
