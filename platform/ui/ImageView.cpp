/*
 * Shows a still picture, a sequence of animation images, or an animated picture. The frame to show
 * is chosen from the main RunLoop clock each time it is drawn or measured. When drawn much smaller
 * than its pixels, a reduced copy is drawn and cached. whenLaidOut runs a one-shot callback at the
 * first layout that finds the view with a size.
 */
#include "platform/ui/ImageView.h"

#include "platform/foundation/RunLoop.h"

#include <cmath>

namespace platform {

std::shared_ptr<ImageView> ImageView::create(const Rect& frame) {
    return platform::make<ImageView>(frame);
}

std::shared_ptr<ImageView> ImageView::create(std::shared_ptr<Image> image) {
    auto view = platform::make<ImageView>();
    view->setImage(std::move(image));
    // The frame takes the picture's size in points, at the origin.
    if (auto& i = view->image()) view->setFrame({0, 0, i->size().width, i->size().height});
    return view;
}

ImageView::ImageView(CreateKey key, const Rect& frame) : View(key, frame) {
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void ImageView::setImage(std::shared_ptr<Image> image) {
    m_image = std::move(image);
    // Stamping the time makes an animated picture start from its first frame when set.
    m_imageSetAt = RunLoop::main().clock().uptime();
}

void ImageView::whenLaidOut(std::function<void(ImageView&)> laidOut) {
    m_whenLaidOut = std::move(laidOut);
    // A view that has its size already runs it at its next layout.
    if (m_whenLaidOut && !bounds().isEmpty()) setNeedsLayout();
}

void ImageView::layoutSubviews() {
    View::layoutSubviews();
    if (!m_whenLaidOut || bounds().isEmpty()) return;
    // Moved out and cleared before the call, so the callback may set a new one, which waits for a
    // later layout.
    auto laidOut = std::move(m_whenLaidOut);
    m_whenLaidOut = nullptr;
    laidOut(*this);
}

void ImageView::startAnimating() {
    if (m_animationImages.empty()) return;
    m_animating = true;
    m_animationStart = RunLoop::main().clock().uptime();
}

void ImageView::stopAnimating() {
    m_animating = false;
}

bool ImageView::isAnimating() const {
    if (!m_animating) return false;
    // A repeat count of zero or less animates until stopped. Otherwise the default cycle is 30
    // images a second, so 15 images repeated twice run for 1 s.
    if (m_repeatCount <= 0) return true;
    double cycle =
        m_animationDuration.count() > 0 ? m_animationDuration.count() : m_animationImages.size() / 30.0;
    return RunLoop::main().clock().uptime() - m_animationStart < cycle * m_repeatCount;
}

std::shared_ptr<Image> ImageView::currentImage() const {
    if (isAnimating()) {
        std::size_t n = m_animationImages.size();
        double cycle = m_animationDuration.count() > 0 ? m_animationDuration.count() : n / 30.0;
        double t = std::fmod(RunLoop::main().clock().uptime() - m_animationStart, cycle);
        // With 15 images, a 0.5 s cycle and t = 0.21, the index is floor(6.3) = 6; the clamp
        // guards against rounding reaching n.
        auto index = std::min(n - 1, std::size_t(t / cycle * double(n)));
        return m_animationImages[index];
    }
    // The highlighted picture is used only while highlighted and only if one is set.
    auto image = m_highlighted && m_highlightedImage ? m_highlightedImage : m_image;
    // An animated picture plays on from when it was set, looping.
    if (image && image->isAnimated() && image->duration() > 0) {
        double t = std::fmod(RunLoop::main().clock().uptime() - m_imageSetAt, image->duration());
        const auto& durations = image->frameDurations();
        // Frame durations 0.1 and 0.2 with t = 0.25 skip the first frame, leaving 0.15, and show
        // frame 1. The last frame covers any time the durations do not reach.
        for (std::size_t i = 0; i < durations.size() && i < image->frames().size(); ++i) {
            if (t < durations[i]) return image->frames()[i];
            t -= durations[i];
        }
        return image->frames().back();
    }
    return image;
}

Size ImageView::sizeThatFits(Size) const {
    // The view's size follows whatever picture shows now and ignores the size offered.
    auto image = currentImage();
    return image ? image->size() : Size{};
}

std::shared_ptr<Image> ImageView::pictureToDraw(const std::shared_ptr<Image>& image, const Canvas& canvas,
                                                const Rect& rect) {
    // Animated pictures are drawn as they are, never reduced.
    if (image->isAnimated()) return image;
    // The largest power of two by which the picture still has at least a pixel for every device
    // pixel it covers: its fine detail would be filtered away anyway.
    Rect frame = Canvas::imageFrame(image->size(), rect, contentMode());
    double scale = canvas.deviceScale();
    double across = frame.width * scale, down = frame.height * scale;
    int factor = 1;
    // A picture 1000 pixels square drawn into 200 device pixels each way gives 500 ≥ 200 (2), then
    // 250 ≥ 200 (4), then 125 < 200 stops, so the factor is 4.
    while (across > 0 && down > 0 && image->pixelWidth() / (factor * 2) >= across &&
           image->pixelHeight() / (factor * 2) >= down)
        factor *= 2;
    if (factor < 2) return image;
    // The reduced copy is reused while the source and factor stay the same. The source is held
    // weakly, so the cache does not keep it alive.
    if (m_reducedFrom.lock() != image || m_reducedFactor != factor) {
        m_reduced = image->reducedBy(factor);
        m_reducedFrom = image;
        m_reducedFactor = factor;
    }
    // If no reduced copy could be made, the original picture is drawn.
    return m_reduced ? m_reduced : image;
}

void ImageView::draw(Canvas& canvas, const Rect& rect) {
    auto image = currentImage();
    if (!image || rect.isEmpty()) return;
    canvas.drawImage(*pictureToDraw(image, canvas, rect), rect, contentMode());
}

} // namespace platform
