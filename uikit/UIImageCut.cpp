/*
 * Makes pictures from pictures and views: circular crops sized by sizeFromImage on a canvas at the
 * main screen's scale, renders of a view or of the key window at that scale, and rectangular pixel
 * crops copied row by row out of the source's buffer.
 */
#include "uikit/UIImageCut.h"

#include "platform/gfx/Canvas.h"
#include "platform/ui/Device.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vuvar {

platform::Size UIImageCut::sizeFromImage(const std::shared_ptr<platform::Image>& image) {
    if (!image) return {0, 0};
    const double side = std::min(image->size().width, image->size().height);
    return {side, side};
}

std::shared_ptr<platform::Image> UIImageCut::roundImage(const std::shared_ptr<platform::Image>& image) {
    const platform::Size size = sizeFromImage(image);
    // The canvas side is the square side in pixels at the main screen's scale, rounded to nearest:
    // a 100-point side at scale 3 gives a 300 x 300 canvas.
    const double scale = platform::Screen::main().scale();
    auto result = platform::Image::create(static_cast<int>(std::lround(size.width * scale)),
                                          static_cast<int>(std::lround(size.height * scale)), scale);
    // A null or zero-sided picture returns what create gave, with nothing drawn on it.
    if (!result || size.width <= 0) return result;
    platform::Canvas canvas(result);
    const platform::Rect square{0, 0, size.width, size.height};
    canvas.clipToRoundedRect(square, size.width / 2);
    canvas.drawImage(*image, square);
    return result;
}

std::shared_ptr<platform::Image> UIImageCut::cutScreen() {
    auto window = platform::Window::keyWindow();
    return window ? cutFromView(*window) : nullptr;
}

std::shared_ptr<platform::Image> UIImageCut::cutFromView(platform::View& view) {
    return platform::Renderer::renderView(view, platform::Screen::main().scale());
}

std::shared_ptr<platform::Image> UIImageCut::cutWithFrame(const std::shared_ptr<platform::Image>& image,
                                                          const platform::Rect& frame) {
    if (!image) return nullptr;
    // Edges widen outward to whole pixels and are clamped to the picture: a frame at x -2.5 with
    // width 10 gives columns 0 up to 8.
    const int x0 = std::max(0, static_cast<int>(std::floor(frame.x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(frame.y)));
    const int x1 = std::min(image->pixelWidth(), static_cast<int>(std::ceil(frame.maxX())));
    const int y1 = std::min(image->pixelHeight(), static_cast<int>(std::ceil(frame.maxY())));
    if (x1 <= x0 || y1 <= y0) return nullptr;
    auto result = platform::Image::create(x1 - x0, y1 - y0, 1);
    if (!result) return nullptr;
    // Each row copies x1 - x0 pixels of 4 bytes, addressing both buffers by their own stride
    // rather than by width.
    for (int y = y0; y < y1; ++y)
        std::memcpy(result->mutableData() + static_cast<std::size_t>(y - y0) * result->stride(),
                    image->data() + static_cast<std::size_t>(y) * image->stride() +
                        static_cast<std::size_t>(x0) * 4,
                    static_cast<std::size_t>(x1 - x0) * 4);
    return result;
}

} // namespace vuvar
