/*
 * Draws new pictures on a canvas: a plain colour at a given size, or a tinted copy of an existing
 * picture. Each result is a fresh picture whose pixel size is its point size times the main
 * screen's scale. A failed creation gives null.
 */
#include "uikit/UIImageColor.h"

#include "platform/ui/Device.h"

#include <cmath>

namespace vuvar {

std::shared_ptr<platform::Image> UIImageColor::imageFromContextWithColor(platform::Color color,
                                                                         platform::Size size) {
    const double scale = platform::Screen::main().scale();
    // Point sizes are scaled and rounded to whole pixels: 1 x 1 at scale 3 makes a 3 x 3 pixel
    // picture.
    auto image = platform::Image::create(static_cast<int>(std::lround(size.width * scale)),
                                         static_cast<int>(std::lround(size.height * scale)), scale);
    if (!image) return nullptr;
    platform::Canvas canvas(image);
    canvas.fillRect({0, 0, size.width, size.height}, color);
    return image;
}

std::shared_ptr<platform::Image> UIImageColor::imageFromContextWithColor(platform::Color color) {
    return imageFromContextWithColor(color, {1, 1});
}

std::shared_ptr<platform::Image>
UIImageColor::imageWithTintColor(const std::shared_ptr<platform::Image>& image, platform::Color tintColor,
                                 platform::BlendMode blendMode) {
    // A null picture gives null, not a picture of the colour alone.
    if (!image) return nullptr;
    const platform::Size size = image->size();
    const double scale = platform::Screen::main().scale();
    auto result = platform::Image::create(static_cast<int>(std::lround(size.width * scale)),
                                          static_cast<int>(std::lround(size.height * scale)), scale);
    if (!result) return nullptr;
    platform::Canvas canvas(result);
    const platform::Rect bounds{0, 0, size.width, size.height};
    // The colour is laid down first so that the blended picture composes against it.
    canvas.fillRect(bounds, tintColor);
    canvas.setBlendMode(blendMode);
    canvas.drawImage(*image, bounds);
    // A second destination-in pass would multiply alpha again: an edge pixel at alpha 0.5 would
    // end at 0.25.
    if (blendMode != platform::BlendMode::destinationIn) {
        canvas.setBlendMode(platform::BlendMode::destinationIn);
        canvas.drawImage(*image, bounds);
    }
    return result;
}

std::shared_ptr<platform::Image>
UIImageColor::imageWithTintColor(const std::shared_ptr<platform::Image>& image, platform::Color tintColor) {
    return imageWithTintColor(image, tintColor, platform::BlendMode::destinationIn);
}

std::shared_ptr<platform::Image>
UIImageColor::imageWithGradientTintColor(const std::shared_ptr<platform::Image>& image,
                                         platform::Color tintColor) {
    return imageWithTintColor(image, tintColor, platform::BlendMode::overlay);
}

} // namespace vuvar
