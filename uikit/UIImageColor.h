#pragma once
// Colour pictures and tinting: a picture's shape in a colour, or a colour laid over its shading.
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"

#include <memory>

namespace vuvar {

class UIImageColor {
  public:
    static std::shared_ptr<platform::Image> imageFromContextWithColor(platform::Color color,
                                                                      platform::Size size);
    // One point by one.
    static std::shared_ptr<platform::Image> imageFromContextWithColor(platform::Color color);
    // Filled with the colour, the picture drawn over it with the blend mode, then (unless the mode
    // was destination-in already) once more with destination-in so its transparent parts stay so.
    static std::shared_ptr<platform::Image> imageWithTintColor(const std::shared_ptr<platform::Image>& image,
                                                               platform::Color tintColor,
                                                               platform::BlendMode blendMode);
    // The picture's shape in the colour.
    static std::shared_ptr<platform::Image> imageWithTintColor(const std::shared_ptr<platform::Image>& image,
                                                               platform::Color tintColor);
    // The colour laid over the picture's shading.
    static std::shared_ptr<platform::Image>
    imageWithGradientTintColor(const std::shared_ptr<platform::Image>& image, platform::Color tintColor);
};

} // namespace vuvar
