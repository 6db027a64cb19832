#include "platform/ui/Renderer.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <cmath>
#include <fstream>
#include <utility>

namespace platform {

namespace {
// How far past a view's bounds its antialiased edges and its glyphs' ink may reach.
constexpr double kOvershoot = 2;
} // namespace

void Renderer::drawView(View& view, Canvas& canvas) {
    // What is on screen: views that move are drawn where their animations have them now.
    double alpha = view.presentationAlpha();
    if (view.isHidden() || alpha < 0.01) return;
    Rect f = view.presentationFrame(), b = view.presentationBounds();
    AffineTransform t = view.presentationTransform();
    if (t.sx == 0 || t.sy == 0) return;
    canvas.save();
    canvas.translate(f.x, f.y);
    if (t.sx != 1 || t.sy != 1) canvas.scale(t.sx, t.sy);
    if (b.x != 0 || b.y != 0) canvas.translate(-b.x, -b.y);
    canvas.setAlpha(canvas.alpha() * alpha);
    const Layer& layer = view.layer();
    double radius = std::min(layer.cornerRadius(), std::min(b.width, b.height) / 2);
    if (view.clipsToBounds()) {
        if (radius > 0)
            canvas.clipToRoundedRect(b, radius);
        else
            canvas.clipToRect(b);
    }
    // A view draws within its bounds, as a phone's layer does: one wholly outside what is drawn now
    // (a screen still waiting to slide in, a row below the window's edge) costs nothing, not even
    // the shaping of its text. Its subviews may lie elsewhere, unless it clips them.
    const bool shown = canvas.mayShow(b.insetBy(-kOvershoot, -kOvershoot));
    if (shown) {
        if (auto bg = view.backgroundColor(); bg && bg->a > 0 && !b.isEmpty()) {
            if (radius > 0)
                canvas.fillRoundedRect(b, radius, *bg);
            else
                canvas.fillRect(b, *bg);
        }
        view.draw(canvas, b);
        if (const auto& hook = view.drawHook()) hook(view, canvas, b);
    }
    if (shown || !view.clipsToBounds()) {
        // Copy: drawing must not be disturbed by a view changing its subviews.
        auto subviews = view.subviews();
        for (auto& sub : subviews)
            drawView(*sub, canvas);
    }
    if (shown) {
        view.drawOverSubviews(canvas, b);
        if (layer.borderWidth() > 0 && layer.borderColor().a > 0)
            canvas.strokeRoundedRect(b, radius, layer.borderWidth(), layer.borderColor());
    }
    canvas.restore();
}

namespace {

// Whether the window's own background paints every pixel of an area of that size opaquely.
bool paintsWhole(const Window& window, Size size) {
    const auto bg = window.backgroundColor();
    const Rect f = window.presentationFrame();
    const AffineTransform t = window.presentationTransform();
    return !window.isHidden() && window.presentationAlpha() >= 1 && bg && bg->a >= 1 && t.sx == 1 &&
           t.sy == 1 && window.layer().cornerRadius() <= 0 && f.x <= 0 && f.y <= 0 &&
           f.x + f.width >= size.width && f.y + f.height >= size.height;
}

} // namespace

void Renderer::renderInto(Window& window, const std::shared_ptr<Image>& target, const Options& options) {
    if (!target) return;
    window.layoutIfNeeded();
    Canvas canvas(target);
    // A frame is megabytes: where the window paints all of it, clearing it first would only write
    // every pixel twice.
    const Size size = canvas.size();
    Rect area{0, 0, size.width, size.height};
    if (options.area) {
        // Whole pixels: a clip through the middle of one would blend the old picture into the new.
        const double k = target->scale() > 0 ? target->scale() : 1;
        const double left = std::floor(options.area->x * k) / k, top = std::floor(options.area->y * k) / k;
        area = Rect{left, top, std::ceil(options.area->maxX() * k) / k - left,
                    std::ceil(options.area->maxY() * k) / k - top}
                   .intersection(area);
        if (area.isEmpty()) return;
        canvas.clipToRect(area);
    }
    if (!paintsWhole(window, size)) {
        canvas.setBlendMode(BlendMode::copy);
        canvas.fillRect(area, options.background);
        canvas.setBlendMode(BlendMode::normal);
    }
    // The window's own frame places it on the screen.
    drawView(window, canvas);
    if (options.drawStatusBar && !window.isHidden() && !Screen::main().statusBarHidden()) {
        Rect screen = Screen::main().bounds();
        StatusBar::draw(canvas, {screen.x, screen.y, screen.width, StatusBar::kHeight},
                        Application::shared().statusBarStyle(), RunLoop::main().clock().now());
    }
}

std::shared_ptr<Image> Renderer::render(Window& window) {
    return render(window, Screen::main().scale(), {});
}

namespace {

// The pixels a picture of the window at that scale takes: from the screen's corner to its far edge.
std::pair<int, int> framePixels(const Window& window, double scale) {
    const Rect f = window.frame();
    return {std::max(1, int(std::ceil((f.x + f.width) * scale))),
            std::max(1, int(std::ceil((f.y + f.height) * scale)))};
}

} // namespace

std::shared_ptr<Image> Renderer::render(Window& window, double scale, const Options& options) {
    const auto [w, h] = framePixels(window, scale);
    auto image = Image::create(w, h, scale);
    renderInto(window, image, options);
    return image;
}

std::shared_ptr<Image> Renderer::renderView(View& view, double scale) {
    view.layoutIfNeeded();
    Rect b = view.bounds();
    auto image = Image::create(std::max(1, int(std::ceil(b.width * scale))),
                               std::max(1, int(std::ceil(b.height * scale))), scale);
    if (!image) return nullptr;
    Canvas canvas(image);
    // Undo the view's own placement so its bounds fill the image.
    Rect f = view.frame();
    canvas.translate(-f.x, -f.y);
    drawView(view, canvas);
    return image;
}

bool Renderer::renderPNG(Window& window, const std::filesystem::path& path, std::string* error) {
    std::shared_ptr<Image> frame;
    return renderPNG(window, frame, path, error);
}

bool Renderer::renderPNG(Window& window, std::shared_ptr<Image>& frame, const std::filesystem::path& path,
                         std::string* error) {
    const double scale = Screen::main().scale();
    const auto [w, h] = framePixels(window, scale);
    // Every pixel is drawn again (the window's background or the colour under it first).
    if (!frame || frame->pixelWidth() != w || frame->pixelHeight() != h || frame->scale() != scale)
        frame = Image::createUnfilled(w, h, scale);
    if (frame) renderInto(window, frame, {});
    std::string png = frame ? frame->fastPngData() : std::string();
    if (png.empty()) {
        if (error) *error = "the window has nothing to draw";
        return false;
    }
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(png.data(), std::streamsize(png.size()));
    out.close();
    if (!out) {
        if (error) *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

} // namespace platform
