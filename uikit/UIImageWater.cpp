/*
 * Draws a watermark over a copy of a picture: canvasFor makes a blank canvas at the picture's size
 * and the screen scale, the picture is drawn across it, then either text measured by calWidth or a
 * second picture is placed by rectWithRect from the direction code and the margin.
 */
#include "uikit/UIImageWater.h"

#include "platform/gfx/Canvas.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/Device.h"

namespace vuvar {

namespace {
std::shared_ptr<platform::Image> canvasFor(const platform::Image& image) {
    const double scale = platform::Screen::main().scale();
    const platform::Size s = image.size();
    // Pixel sides are truncated, not rounded: 100.4 points at scale 3 gives 301 pixels.
    return platform::Image::create(static_cast<int>(s.width * scale), static_cast<int>(s.height * scale),
                                   scale);
}
} // namespace

platform::Rect UIImageWater::rectWithRect(const platform::Rect& rect, platform::Size size, int direction,
                                          platform::Point marginXY) {
    const double W = rect.width, H = rect.height;
    // The top-left offset is the default, so any code outside 1 to 4 puts the mark at the margin
    // itself.
    platform::Point offset{0, 0};
    switch (direction) {
    case 1:
        offset = {W - size.width, 0};
        break;
    case 2:
        offset = {0, H - size.height};
        break;
    case 3:
        offset = {W - size.width, H - size.height};
        break;
    case 4:
        // Centre example: a 200-wide rectangle and a 50-wide mark give an x offset of 75; a mark
        // larger than the rectangle gets a negative offset.
        offset = {(W - size.width) / 2, (H - size.height) / 2};
        break;
    default:
        break;
    }
    // The margin is added the same way in every direction, so for the right and bottom positions a
    // positive margin pushes the mark past the edge and a negative one moves it inward.
    return {marginXY.x + offset.x, marginXY.y + offset.y, size.width, size.height};
}

platform::Rect UIImageWater::calWidth(const std::string& text, const platform::TextStyle& attr, int direction,
                                      const platform::Rect& rect, platform::Point marginXY) {
    // Measured without bounds, so the text is not wrapped to the picture's width and its rectangle
    // can run past the picture.
    const platform::Size size = platform::TextLayout::measureText(
        text, attr, {platform::TextLayout::unbounded, platform::TextLayout::unbounded});
    return rectWithRect(rect, size, direction, marginXY);
}

std::shared_ptr<platform::Image> UIImageWater::waterWithText(const std::shared_ptr<platform::Image>& image,
                                                             const std::string& text, int direction,
                                                             platform::Color fontColor, double fontPoint,
                                                             platform::Point marginXY) {
    if (!image) return nullptr;
    auto result = canvasFor(*image);
    if (!result) return nullptr;
    platform::Canvas canvas(result);
    const platform::Rect whole{0, 0, image->size().width, image->size().height};
    canvas.drawImage(*image, whole);
    platform::TextStyle style;
    style.font = platform::Font::system(fontPoint);
    style.color = fontColor;
    style.numberOfLines = 0;
    canvas.drawText(text, calWidth(text, style, direction, whole, marginXY), style);
    return result;
}

std::shared_ptr<platform::Image>
UIImageWater::waterWithWaterImage(const std::shared_ptr<platform::Image>& image,
                                  const std::shared_ptr<platform::Image>& waterImage, int direction,
                                  platform::Size waterSize, platform::Point marginXY) {
    if (!image) return nullptr;
    auto result = canvasFor(*image);
    if (!result) return nullptr;
    platform::Canvas canvas(result);
    const platform::Rect whole{0, 0, image->size().width, image->size().height};
    canvas.drawImage(*image, whole);
    if (waterImage) {
        // Only both sides zero counts as no size; a size with one zero side is drawn as given.
        const platform::Size size =
            waterSize.width == 0 && waterSize.height == 0 ? waterImage->size() : waterSize;
        canvas.drawImage(*waterImage, rectWithRect(whole, size, direction, marginXY));
    }
    return result;
}

} // namespace vuvar
