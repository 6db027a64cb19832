#pragma once
// A stretchable picture: its caps (the insets) keep their size, its middle stretches to fill the
// rectangle it is drawn in, as the phone draws pictures made resizable with cap insets.
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

#include <memory>

namespace platform {

struct ResizableImage {
    std::shared_ptr<Image> image;
    EdgeInsets capInsets;

    // Nine parts: corners as they are, edges stretched along them, the middle both ways.
    void drawInRect(Canvas& canvas, const Rect& rect) const;
    // The picture stretched to a size in points, as a new picture; nullptr without a picture.
    std::shared_ptr<Image> imageOfSize(Size size, double scale = 1) const;
};

} // namespace platform
