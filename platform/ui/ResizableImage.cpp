/*
 * Draws a picture as a nine-part grid whose caps keep their size while the edges and middle
 * stretch. drawInRect trims the cap insets to fit the picture and then the target rect, and builds
 * matching source and destination grid lines. For each non-empty cell, part cuts the source region
 * into a separate image, which is drawn scaled into its destination. imageOfSize runs the same
 * drawing into a new image of the requested point size and scale.
 */
#include "platform/ui/ResizableImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {
// One part of the picture as a picture of its own, so that stretching it does not blend in the
// pixels of the parts next to it.
std::shared_ptr<Image> part(const Image& image, const Rect& points) {
    // Edges in points are scaled, rounded and clamped to the pixels: at scale 2, x from 1.25 to 3
    // points takes pixels 3 to 6.
    const double scale = image.scale();
    const int x0 = std::clamp(static_cast<int>(std::lround(points.x * scale)), 0, image.pixelWidth());
    const int y0 = std::clamp(static_cast<int>(std::lround(points.y * scale)), 0, image.pixelHeight());
    const int x1 = std::clamp(static_cast<int>(std::lround(points.maxX() * scale)), 0, image.pixelWidth());
    const int y1 = std::clamp(static_cast<int>(std::lround(points.maxY() * scale)), 0, image.pixelHeight());
    // A part that rounds to nothing gives nullptr, which drawInRect skips.
    if (x1 <= x0 || y1 <= y0) return nullptr;
    auto result = Image::create(x1 - x0, y1 - y0, scale);
    if (!result) return nullptr;
    // Copied row by row at 4 bytes a pixel, since the two images' strides may differ.
    for (int y = y0; y < y1; ++y)
        std::memcpy(result->mutableData() + static_cast<std::size_t>(y - y0) * result->stride(),
                    image.data() + static_cast<std::size_t>(y) * image.stride() +
                        static_cast<std::size_t>(x0) * 4,
                    static_cast<std::size_t>(x1 - x0) * 4);
    return result;
}
} // namespace

void ResizableImage::drawInRect(Canvas& canvas, const Rect& rect) const {
    if (!image) return;
    const Size s = image->size();
    // Caps larger than the picture or the target are cut so the parts never overlap.
    const double left = std::clamp(capInsets.left, 0.0, s.width);
    // Right takes only what left leaves: width 10 with insets 8 and 6 gives 8 and 2.
    const double right = std::clamp(capInsets.right, 0.0, s.width - left);
    const double top = std::clamp(capInsets.top, 0.0, s.height);
    const double bottom = std::clamp(capInsets.bottom, 0.0, s.height - top);
    const double sx[] = {0, left, s.width - right, s.width};
    const double sy[] = {0, top, s.height - bottom, s.height};
    // A target smaller than the caps shrinks them the same way: width 12 with caps 8 and 6 gives 8
    // and 4, leaving an empty middle column that the loop skips.
    const double dl = std::min(left, rect.width), dr = std::min(right, rect.width - dl);
    const double dt = std::min(top, rect.height), db = std::min(bottom, rect.height - dt);
    const double dx[] = {rect.x, rect.x + dl, rect.maxX() - dr, rect.maxX()};
    const double dy[] = {rect.y, rect.y + dt, rect.maxY() - db, rect.maxY()};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const Rect source{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
            const Rect dest{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
            if (source.width <= 0 || source.height <= 0 || dest.width <= 0 || dest.height <= 0) continue;
            if (auto piece = part(*image, source)) canvas.drawImage(*piece, dest);
        }
}

std::shared_ptr<Image> ResizableImage::imageOfSize(Size size, double scale) const {
    if (!image) return nullptr;
    auto target =
        Image::create(static_cast<int>(size.width * scale), static_cast<int>(size.height * scale), scale);
    if (!target) return nullptr;
    Canvas canvas(target);
    drawInRect(canvas, {0, 0, size.width, size.height});
    return target;
}

} // namespace platform
