#pragma once
// The app's placeholder pictures, single-colour pictures and picture scaling.
#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

#include <memory>

namespace vuvar {

class UIImageCommon {
  public:
    using ImagePtr = std::shared_ptr<platform::Image>;

    static ImagePtr imageForDefaultHead();                 // "head_default_image", the default avatar
    static ImagePtr imageForDefaultHeadSquare();           // "head_square_image", the square avatar
    static ImagePtr imageForPlaceholder();                 // "square_default_image"
    static ImagePtr imageForPlaceholderRectangle();        // "rectangle_default_image"
    static ImagePtr imageForPlaceholderSmallTransparent(); // "simple_placeholder"

    // A 1 x 1 picture of the colour.
    static ImagePtr imageWithColor(platform::Color color);
    // A picture of the rectangle's size whose rectangle area is filled with the colour; none for
    // an empty rectangle.
    static ImagePtr imageWithColor(platform::Color color, const platform::Rect& withFrame);

    // The picture, drawn in its own colours. Our pictures are never tinted by themselves: the
    // bars that tint keep a flag of their own (BarButtonItem::setImageAlwaysOriginal), so this
    // answers the picture as it is.
    static ImagePtr imageWithRenderingModeAlwaysOriginal(const ImagePtr& image);
    // The picture drawn into the rectangle on a canvas of the rectangle's size.
    static ImagePtr imageReduceToSize(const ImagePtr& image, const platform::Rect& rect);
    // The picture scaled down (never up) to cover the size: the larger of the two ratios, at most
    // 1; the canvas is the scaled size rounded down, the picture drawn rounded up. The picture
    // itself when the size is its own, when either has a zero side, or when nothing was drawn.
    static ImagePtr scaledToSize(const ImagePtr& image, platform::Size size);
    // scaledToSize with twice the width and height when highQuality.
    static ImagePtr scaledToSize(const ImagePtr& image, platform::Size size, bool highQuality);
};

} // namespace vuvar
