/*
 * Makes a copy of a picture with every visible pixel painted one colour, keeping the picture's
 * alpha, size and scale.
 */
#include "platform/ui/ImageTint.h"

#include "platform/gfx/Canvas.h"

namespace platform {

std::shared_ptr<Image> tintedImage(const std::shared_ptr<Image>& image, Color color) {
    // A null picture, or one with no pixels, is returned as it is.
    if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0) return image;
    Canvas canvas(image->pixelWidth(), image->pixelHeight(), image->scale());
    Rect whole = Rect::of({}, image->size());
    canvas.drawImage(*image, whole);
    // With sourceIn, the fill lands only where the drawn picture already has alpha.
    canvas.setBlendMode(BlendMode::sourceIn);
    canvas.fillRect(whole, color);
    return canvas.image();
}

} // namespace platform
