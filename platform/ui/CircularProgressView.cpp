/*
 * Draws a percentage ring. The constructor creates a centred label that layoutSubviews stretches
 * over the bounds, and setProgress keeps its text in step with the stored value. draw strokes a
 * faint track circle and then the progress arc, both sized from the rect it is given.
 */
#include "platform/ui/CircularProgressView.h"

#include <algorithm>
#include <cstdio>
#include <numbers>

namespace platform {

namespace {

// The stroke width, also taken off the side so the ring fits inside the rect.
constexpr double kLineWidth = 4;

std::string percentText(double progress) {
    char text[32];
    // Rounded to whole percent with no sign: 0.456 gives "46".
    std::snprintf(text, sizeof text, "%.0f", progress * 100);
    return text;
}

} // namespace

std::shared_ptr<CircularProgressView> CircularProgressView::create(const Rect& frame) {
    return make<CircularProgressView>(frame);
}

CircularProgressView::CircularProgressView(CreateKey key, const Rect& frame) : View(key, frame) {
    setBackgroundColor(std::nullopt);
    setOpaque(false);
    setUserInteractionEnabled(false);
    m_label = Label::create();
    m_label->setFont(Font::boldSystem(16));
    m_label->setTextColor(Color::white());
    m_label->setTextAlignment(TextAlignment::center);
    m_label->setText(percentText(0));
    addSubview(m_label);
}

void CircularProgressView::setProgress(double progress) {
    m_progress = progress;
    m_label->setText(percentText(progress));
    if (progress >= 1) removeFromSuperview();
}

void CircularProgressView::layoutSubviews() {
    m_label->setFrame(bounds());
}

void CircularProgressView::draw(Canvas& canvas, const Rect& rect) {
    const double pi = std::numbers::pi;
    // The stroke is centred on the circle, so taking off the line width keeps it inside the rect.
    // A 100x80 rect gives side 76 and radius 38, and the outer edge then lies 40 from the centre.
    double side = std::min(rect.width, rect.height) - kLineWidth;
    if (side <= 0) return;
    Point centre{rect.x + rect.width / 2, rect.y + rect.height / 2};
    double radius = side / 2;
    canvas.strokeEllipse(Rect{centre.x - radius, centre.y - radius, side, side}, kLineWidth,
                         Color::white().withAlpha(0.3));
    double fraction = std::clamp(m_progress, 0.0, 1.0);
    // Zero or negative progress shows only the faint track.
    if (fraction <= 0) return;
    canvas.beginPath();
    canvas.arc(centre, radius, -pi / 2, -pi / 2 + fraction * 2 * pi);
    canvas.setLineWidth(kLineWidth);
    canvas.setLineCap(LineCap::round);
    canvas.strokePath(Color::white());
}

} // namespace platform
