/*
 * Draws into an Image's own pixel buffer through a cairo context created over it and scaled by the
 * image's scale, so callers work in points. cairo keeps the transform, clip, path and line
 * settings; the global alpha and blend mode are kept here as well, and save()/restore() push and
 * pop them on m_saved in step with cairo's own stack. Every fill sets its colour through
 * setSource, which multiplies in the global alpha, then fillCurrentPath, which keeps the two modes
 * cairo applies to the whole clip inside the shape. The destructor flushes the surface so the
 * drawing reaches the image's memory.
 */
#include "platform/gfx/Canvas.h"

#include "platform/gfx/PangoText.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {

constexpr double pi = std::numbers::pi;

cairo_operator_t cairoOperator(BlendMode mode) {
    switch (mode) {
    case BlendMode::normal:
        return CAIRO_OPERATOR_OVER;
    case BlendMode::multiply:
        return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::sourceIn:
        return CAIRO_OPERATOR_IN;
    case BlendMode::sourceAtop:
        return CAIRO_OPERATOR_ATOP;
    case BlendMode::destinationIn:
        return CAIRO_OPERATOR_DEST_IN;
    case BlendMode::destinationOut:
        return CAIRO_OPERATOR_DEST_OUT;
    case BlendMode::clear:
        return CAIRO_OPERATOR_CLEAR;
    case BlendMode::copy:
        return CAIRO_OPERATOR_SOURCE;
    case BlendMode::overlay:
        return CAIRO_OPERATOR_OVERLAY;
    }
    // Reached only by a value outside the enumerators.
    return CAIRO_OPERATOR_OVER;
}

// cairo applies these two to the whole clip, wiping what lies outside the shape drawn.
bool unbounded(BlendMode mode) {
    return mode == BlendMode::sourceIn || mode == BlendMode::destinationIn;
}

bool finite(double v) {
    return std::isfinite(v);
}

void roundedRectPath(cairo_t* cr, const Rect& r, double radius) {
    // The radius is capped at half the shorter side: a 100×40 rect with radius 30 gets 20.
    radius = std::clamp(radius, 0.0, std::min(r.width, r.height) / 2);
    // Written as a negated comparison so a NaN radius also gives a plain rectangle.
    if (!(radius > 0)) {
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        return;
    }
    // A new sub-path keeps the first arc from being joined by a line to any current point.
    cairo_new_sub_path(cr);
    // The four corners run top-right, bottom-right, bottom-left, top-left, clockwise on screen
    // with y down.
    cairo_arc(cr, r.maxX() - radius, r.minY() + radius, radius, -pi / 2, 0);
    cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, pi / 2);
    cairo_arc(cr, r.minX() + radius, r.maxY() - radius, radius, pi / 2, pi);
    cairo_arc(cr, r.minX() + radius, r.minY() + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, const Rect& r) {
    if (r.isEmpty()) return;
    // The path is kept in device space, so the temporary scale turns the unit circle into the
    // ellipse while restore leaves the transform as it was; a stroke set up afterwards keeps an
    // even width.
    cairo_save(cr);
    cairo_translate(cr, r.midX(), r.midY());
    cairo_scale(cr, r.width / 2, r.height / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
    cairo_close_path(cr);
    cairo_restore(cr);
}

std::shared_ptr<Image> orEmpty(std::shared_ptr<Image> image) {
    // A null target becomes a 0×0 image, so m_image is never null and size() can dereference it.
    return image ? image : Image::create(0, 0);
}

} // namespace

Canvas::Canvas(std::shared_ptr<Image> target) : m_image(orEmpty(std::move(target))) {
    m_surface =
        cairo_image_surface_create_for_data(m_image->mutableData(), CAIRO_FORMAT_ARGB32,
                                            m_image->pixelWidth(), m_image->pixelHeight(), m_image->stride());
    m_cr = cairo_create(m_surface);
    // With a scale of 2, a 10-point rectangle covers 20 pixels.
    cairo_scale(m_cr, m_image->scale(), m_image->scale());
}

Canvas::Canvas(int pixelWidth, int pixelHeight, double scale)
    : Canvas(Image::create(pixelWidth, pixelHeight, scale)) {}

Canvas::~Canvas() {
    cairo_destroy(m_cr);
    // The context goes first; the flush then finishes pending drawing into the image's memory.
    cairo_surface_flush(m_surface);
    cairo_surface_destroy(m_surface);
}

void Canvas::save() {
    m_saved.push_back({m_alpha, m_blendMode});
    cairo_save(m_cr);
}

void Canvas::restore() {
    // An unmatched cairo_restore would put the context into an error state where it stops drawing,
    // so it is skipped here.
    if (m_saved.empty()) return;
    m_alpha = m_saved.back().alpha;
    m_blendMode = m_saved.back().blendMode;
    m_saved.pop_back();
    cairo_restore(m_cr);
}

void Canvas::translate(double dx, double dy) {
    if (finite(dx) && finite(dy)) cairo_translate(m_cr, dx, dy);
}

void Canvas::scale(double sx, double sy) {
    // A zero scale would leave cairo unusable for good; a tiny one draws nothing visible all the same.
    if (!finite(sx) || !finite(sy)) return;
    // Near-zero factors keep their sign: 0 becomes 1e-6 and -1e-8 becomes -1e-6.
    auto nonZero = [](double s) { return std::abs(s) < 1e-6 ? std::copysign(1e-6, s) : s; };
    cairo_scale(m_cr, nonZero(sx), nonZero(sy));
}

void Canvas::clipToRect(const Rect& rect) {
    // Clearing first keeps a half-built path from joining the clip; negative sizes become an empty
    // clip.
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, rect.x, rect.y, std::max(rect.width, 0.0), std::max(rect.height, 0.0));
    cairo_clip(m_cr);
}

bool Canvas::mayShow(const Rect& rect) const {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(m_cr, &x1, &y1, &x2, &y2);
    // The test is strict, so a rect that only touches the clip's edge gives false: clip 0…100 and
    // x 100, width 10.
    return rect.x < x2 && rect.x + rect.width > x1 && rect.y < y2 && rect.y + rect.height > y1;
}

void Canvas::clipToRoundedRect(const Rect& rect, double radius) {
    cairo_new_path(m_cr);
    roundedRectPath(m_cr, {rect.x, rect.y, std::max(rect.width, 0.0), std::max(rect.height, 0.0)}, radius);
    cairo_clip(m_cr);
}

void Canvas::setAlpha(double alpha) {
    // Non-finite values count as 1; 1.5 becomes 1 and -0.2 becomes 0.
    m_alpha = std::clamp(finite(alpha) ? alpha : 1.0, 0.0, 1.0);
}

void Canvas::setBlendMode(BlendMode mode) {
    m_blendMode = mode;
    cairo_set_operator(m_cr, cairoOperator(mode));
}

void Canvas::setSource(Color c) {
    // The colour's alpha times the global alpha: 0.5 at global 0.4 paints at 0.2.
    cairo_set_source_rgba(m_cr, c.r, c.g, c.b, std::clamp(c.a, 0.0, 1.0) * m_alpha);
}

void Canvas::fillCurrentPath() {
    if (!unbounded(m_blendMode)) {
        cairo_fill(m_cr);
        return;
    }
    // Clipping to the path and painting limits the operator to the shape; cairo_clip uses the path
    // up as a fill would, and restore removes the clip.
    cairo_save(m_cr);
    cairo_clip(m_cr);
    cairo_paint(m_cr);
    cairo_restore(m_cr);
}

void Canvas::fillRect(const Rect& rect, Color color) {
    if (rect.isEmpty()) return;
    // Starting a new path drops any path being built with beginPath, so a shape call between
    // beginPath and fillPath loses it.
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, rect.x, rect.y, rect.width, rect.height);
    setSource(color);
    fillCurrentPath();
}

void Canvas::fillRoundedRect(const Rect& rect, double radius, Color color) {
    if (rect.isEmpty()) return;
    cairo_new_path(m_cr);
    roundedRectPath(m_cr, rect, radius);
    setSource(color);
    fillCurrentPath();
}

void Canvas::strokeRoundedRect(const Rect& rect, double radius, double lineWidth, Color color) {
    if (rect.isEmpty() || !(lineWidth > 0)) return;
    // The path is inset by half the width so the stroke lies inside the rect, its radius shrunk to
    // match: 100×40, width 4, radius 10 strokes a 96×36 path of radius 8. A width over the shorter
    // side is cut to it.
    double half = std::min(lineWidth, std::min(rect.width, rect.height)) / 2;
    cairo_new_path(m_cr);
    roundedRectPath(m_cr, rect.insetBy(half, half), std::max(radius - half, 0.0));
    // save/restore keeps the line width set for paths.
    cairo_save(m_cr);
    cairo_set_line_width(m_cr, 2 * half);
    setSource(color);
    cairo_stroke(m_cr);
    cairo_restore(m_cr);
}

void Canvas::fillEllipse(const Rect& rect, Color color) {
    if (rect.isEmpty()) return;
    cairo_new_path(m_cr);
    ellipsePath(m_cr, rect);
    setSource(color);
    fillCurrentPath();
}

void Canvas::strokeEllipse(const Rect& rect, double lineWidth, Color color) {
    if (rect.isEmpty() || !(lineWidth > 0)) return;
    // Unlike the rounded rect, this stroke is centred on the ellipse's edge, half of it outside
    // rect.
    cairo_new_path(m_cr);
    ellipsePath(m_cr, rect);
    cairo_save(m_cr);
    cairo_set_line_width(m_cr, lineWidth);
    setSource(color);
    cairo_stroke(m_cr);
    cairo_restore(m_cr);
}

void Canvas::beginPath() {
    cairo_new_path(m_cr);
}
void Canvas::moveTo(Point p) {
    cairo_move_to(m_cr, p.x, p.y);
}
void Canvas::lineTo(Point p) {
    cairo_line_to(m_cr, p.x, p.y);
}
void Canvas::curveTo(Point c1, Point c2, Point end) {
    cairo_curve_to(m_cr, c1.x, c1.y, c2.x, c2.y, end.x, end.y);
}

void Canvas::arc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
    // With y pointing down, cairo's growing angles already turn clockwise on screen.
    if (clockwise)
        cairo_arc(m_cr, center.x, center.y, radius, startAngle, endAngle);
    else
        cairo_arc_negative(m_cr, center.x, center.y, radius, startAngle, endAngle);
}

void Canvas::addRect(const Rect& rect) {
    cairo_rectangle(m_cr, rect.x, rect.y, rect.width, rect.height);
}
void Canvas::addRoundedRect(const Rect& rect, double radius) {
    roundedRectPath(m_cr, rect, radius);
}
void Canvas::closePath() {
    cairo_close_path(m_cr);
}

void Canvas::fillPath(Color color) {
    setSource(color);
    fillCurrentPath();
}

void Canvas::strokePath(Color color) {
    setSource(color);
    // cairo_stroke uses the path up, as fillCurrentPath does.
    cairo_stroke(m_cr);
}

void Canvas::setLineWidth(double width) {
    // Zero is accepted; negative or non-finite widths leave the width unchanged.
    if (finite(width) && width >= 0) cairo_set_line_width(m_cr, width);
}

void Canvas::setLineCap(LineCap cap) {
    // Any value but round or square gives butt.
    cairo_set_line_cap(m_cr, cap == LineCap::round    ? CAIRO_LINE_CAP_ROUND
                             : cap == LineCap::square ? CAIRO_LINE_CAP_SQUARE
                                                      : CAIRO_LINE_CAP_BUTT);
}

void Canvas::setLineJoin(LineJoin join) {
    cairo_set_line_join(m_cr, join == LineJoin::round   ? CAIRO_LINE_JOIN_ROUND
                              : join == LineJoin::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                        : CAIRO_LINE_JOIN_MITER);
}

void Canvas::setLineDash(const std::vector<double>& lengths, double phase) {
    // cairo refuses (and stops drawing altogether) on negative lengths or all zeros.
    bool usable = std::all_of(lengths.begin(), lengths.end(), [](double l) { return finite(l) && l >= 0; }) &&
                  std::any_of(lengths.begin(), lengths.end(), [](double l) { return l > 0; });
    // An empty list is never usable and gives a solid line, as do {0, 0} and {4, -1}; a NaN phase
    // becomes 0.
    if (usable)
        cairo_set_dash(m_cr, lengths.data(), int(lengths.size()), finite(phase) ? phase : 0);
    else
        cairo_set_dash(m_cr, nullptr, 0, 0);
}

Rect Canvas::imageFrame(Size imageSize, const Rect& rect, ContentMode mode) {
    // An empty picture size returns rect, which also keeps the divisions below from dividing by
    // zero.
    if (imageSize.isEmpty() || mode == ContentMode::scaleToFill) return rect;
    double factor = 1;
    if (mode == ContentMode::scaleAspectFit)
        factor = std::min(rect.width / imageSize.width, rect.height / imageSize.height);
    else if (mode == ContentMode::scaleAspectFill)
        factor = std::max(rect.width / imageSize.width, rect.height / imageSize.height);
    // A 200×100 picture in a 100×100 rect: fit gives factor 0.5 and 100×50 at y 25; fill gives
    // factor 1 and 200×100 at x -50; center keeps factor 1.
    double w = imageSize.width * factor, h = imageSize.height * factor;
    return {rect.midX() - w / 2, rect.midY() - h / 2, w, h};
}

double Canvas::deviceScale() const {
    double dx = 1, dy = 0;
    // The length of the mapped x unit vector, so a rotation does not change the result.
    cairo_user_to_device_distance(m_cr, &dx, &dy);
    return std::hypot(dx, dy);
}

void Canvas::drawImage(const Image& image, const Rect& rect, ContentMode mode) {
    // The source is the whole picture in its points.
    drawImage(image, Rect::of({}, image.size()), imageFrame(image.size(), rect, mode));
}

void Canvas::drawImage(const Image& image, const Rect& source, const Rect& dest) {
    if (dest.isEmpty() || source.isEmpty() || image.pixelWidth() == 0 || image.pixelHeight() == 0) return;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        const_cast<std::uint8_t*>(image.data()), CAIRO_FORMAT_ARGB32, image.pixelWidth(), image.pixelHeight(),
        image.stride()); // only read
    cairo_save(m_cr);
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, dest.x, dest.y, dest.width, dest.height);
    // The clip keeps the paint inside dest: the padded edges and any blend mode end there.
    cairo_clip(m_cr);
    cairo_translate(m_cr, dest.x, dest.y);
    // The transform takes the source's origin to dest's and its size to dest's, and 1/scale turns
    // the picture's pixels into its points.
    cairo_scale(m_cr, dest.width / source.width, dest.height / source.height);
    cairo_translate(m_cr, -source.x, -source.y);
    cairo_scale(m_cr, 1 / image.scale(), 1 / image.scale());
    cairo_set_source_surface(m_cr, surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(m_cr), CAIRO_FILTER_GOOD);
    // Padding repeats the edge pixels, so filtering at the borders does not fade into
    // transparency.
    cairo_pattern_set_extend(cairo_get_source(m_cr), CAIRO_EXTEND_PAD);
    // No colour is involved, so the global alpha is applied here directly.
    cairo_paint_with_alpha(m_cr, m_alpha);
    cairo_restore(m_cr);
    cairo_surface_destroy(surface);
}

void Canvas::drawText(std::string_view text, const Rect& rect, const TextStyle& style) {
    if (text.empty()) return;
    cairo_save(m_cr);
    // Only the two whole-clip modes need this clip, so they stop at the text's rect.
    if (unbounded(m_blendMode)) {
        cairo_new_path(m_cr);
        cairo_rectangle(m_cr, rect.x, rect.y, rect.width, rect.height);
        cairo_clip(m_cr);
    }
    setSource(style.color);
    detail::showText(m_cr, text, rect, style);
    cairo_restore(m_cr);
}

} // namespace platform
