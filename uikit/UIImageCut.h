#pragma once
// Circular crops, screenshots and rectangular crops of pictures.
#include "platform/gfx/Image.h"
#include "platform/ui/View.h"

#include <memory>

namespace vuvar {

class UIImageCut {
  public:
    // A square of the shorter side with the picture squeezed into it, clipped to the inscribed circle.
    static std::shared_ptr<platform::Image> roundImage(const std::shared_ptr<platform::Image>& image);
    // (side, side) with side the shorter of the picture's width and height.
    static platform::Size sizeFromImage(const std::shared_ptr<platform::Image>& image);
    // The key window; nullptr when there is none.
    static std::shared_ptr<platform::Image> cutScreen();
    // The view and its subviews at the size of its frame.
    static std::shared_ptr<platform::Image> cutFromView(platform::View& view);
    // The pixels inside the rectangle (in pixels), as a picture of scale 1; nullptr when the
    // rectangle holds none of them.
    static std::shared_ptr<platform::Image> cutWithFrame(const std::shared_ptr<platform::Image>& image,
                                                         const platform::Rect& frame);
};

} // namespace vuvar
