/*
 * Loads the app's placeholder pictures by name and draws new ones: a solid colour, a picture
 * squeezed into a rectangle, or a picture shrunk to a size. Canvases are sized through pixels, and
 * drawn turns a canvas that refused its size into null.
 */
#include "uikit/UIImageCommon.h"

#include "platform/gfx/Canvas.h"
#include "platform/gfx/PictureLimits.h"
#include "uikit/PictureNames.h"

#include <algorithm>
#include <cmath>

namespace vuvar {

using platform::Image;

namespace {

// What a canvas drew, or none when its size was refused (too large for a picture).
UIImageCommon::ImagePtr drawn(const platform::Canvas& canvas) {
    return canvas.image()->pixelWidth() > 0 ? canvas.image() : nullptr;
}

// Whole pixels for a length, rounded up; anything past the largest picture stays past it, so
// the canvas refuses it instead of the cast overflowing.
int pixels(double length) {
    if (!(length > 0)) return 0; // NaN too
    // For example, 0.5 gives 1, 0 or NaN gives 0, and 1e12 gives maxDimension + 1.
    return static_cast<int>(
        std::clamp(std::ceil(length), 0.0, double(platform::PictureLimits::maxDimension) + 1));
}

} // namespace

UIImageCommon::ImagePtr UIImageCommon::imageForDefaultHead() {
    return Image::named(Pictures::kHeadDefault);
}
UIImageCommon::ImagePtr UIImageCommon::imageForDefaultHeadSquare() {
    return Image::named(Pictures::kHeadSquare);
}
UIImageCommon::ImagePtr UIImageCommon::imageForPlaceholder() {
    return Image::named(Pictures::kSquareDefault);
}
UIImageCommon::ImagePtr UIImageCommon::imageForPlaceholderRectangle() {
    return Image::named(Pictures::kRectangleDefault);
}
UIImageCommon::ImagePtr UIImageCommon::imageForPlaceholderSmallTransparent() {
    return Image::named(Pictures::kSimplePlaceholder);
}

UIImageCommon::ImagePtr UIImageCommon::imageWithColor(platform::Color color) {
    return imageWithColor(color, {0, 0, 1, 1});
}

UIImageCommon::ImagePtr UIImageCommon::imageWithColor(platform::Color color,
                                                      const platform::Rect& withFrame) {
    const int w = pixels(withFrame.width), h = pixels(withFrame.height);
    if (withFrame.isEmpty()) return nullptr;
    // At scale 1 the frame's size is also its pixel size, so the default one-point frame makes a 1
    // x 1 pixel picture.
    platform::Canvas canvas(w, h, 1);
    canvas.fillRect(withFrame, color);
    return drawn(canvas);
}

UIImageCommon::ImagePtr UIImageCommon::imageWithRenderingModeAlwaysOriginal(const ImagePtr& image) {
    return image;
}

UIImageCommon::ImagePtr UIImageCommon::imageReduceToSize(const ImagePtr& image, const platform::Rect& rect) {
    if (!image || rect.isEmpty()) return nullptr;
    const double scale = image->scale();
    // The canvas keeps the picture's scale: a 50 x 50 rectangle at scale 2 gives 100 x 100 pixels,
    // and the whole picture is drawn into the rectangle.
    const int w = pixels(rect.width * scale), h = pixels(rect.height * scale);
    platform::Canvas canvas(w, h, scale);
    canvas.drawImage(*image, rect);
    return drawn(canvas);
}

UIImageCommon::ImagePtr UIImageCommon::scaledToSize(const ImagePtr& image, platform::Size size) {
    if (!image) return nullptr;
    const platform::Size own = image->size();
    if (size == own || own.isEmpty() || size.isEmpty()) return image;
    // The larger ratio makes the result cover the target in both directions, and the cap of 1
    // stops it from growing. For 200 x 100 to 50 x 50 the factor is max(0.25, 0.5) = 0.5, giving
    // 100 x 50.
    const double factor = std::min(1.0, std::max(size.width / own.width, size.height / own.height));
    // Single precision, as the layout of the phone's pictures rounds it.
    const float scaledWidth = static_cast<float>(own.width * factor);
    const float scaledHeight = static_cast<float>(own.height * factor);
    const double canvasWidth = std::floor(scaledWidth), canvasHeight = std::floor(scaledHeight);
    if (canvasWidth <= 0 || canvasHeight <= 0) return image;
    const double scale = image->scale();
    platform::Canvas canvas(pixels(canvasWidth * scale), pixels(canvasHeight * scale), scale);
    // The canvas size is rounded down and the drawing size up, so the last pixel column and row
    // are fully covered: a width of 33.4 draws 34 wide into a 33-wide canvas.
    canvas.drawImage(*image, {0, 0, std::ceil(scaledWidth), std::ceil(scaledHeight)});
    auto result = drawn(canvas);
    return result ? result : image;
}

UIImageCommon::ImagePtr UIImageCommon::scaledToSize(const ImagePtr& image, platform::Size size,
                                                    bool highQuality) {
    // Doubling the target helps only when the picture is large enough, because the factor cap of 1
    // still stops enlargement.
    if (highQuality) size = {size.width * 2, size.height * 2};
    return scaledToSize(image, size);
}

} // namespace vuvar
