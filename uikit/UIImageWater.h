#pragma once
// Watermarks of text or of a picture, placed by a direction code: 1 top right, 2 bottom left,
// 3 bottom right, 4 centre, anything else top left; the margin is added to that position.
#include "platform/gfx/Image.h"
#include "platform/gfx/TextStyle.h"

#include <memory>
#include <string>

namespace vuvar {

class UIImageWater {
  public:
    static std::shared_ptr<platform::Image> waterWithText(const std::shared_ptr<platform::Image>& image,
                                                          const std::string& text, int direction,
                                                          platform::Color fontColor, double fontPoint,
                                                          platform::Point marginXY);
    // A zero size draws the watermark at its own size.
    static std::shared_ptr<platform::Image>
    waterWithWaterImage(const std::shared_ptr<platform::Image>& image,
                        const std::shared_ptr<platform::Image>& waterImage, int direction,
                        platform::Size waterSize, platform::Point marginXY);
    // Where a text of that style goes in the rectangle.
    static platform::Rect calWidth(const std::string& text, const platform::TextStyle& attr, int direction,
                                   const platform::Rect& rect, platform::Point marginXY);
    // Only the rectangle's width and height count, not its origin.
    static platform::Rect rectWithRect(const platform::Rect& rect, platform::Size size, int direction,
                                       platform::Point marginXY);
};

} // namespace vuvar
