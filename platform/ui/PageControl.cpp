/*
 * Keeps the page count and the current page in range, draws one dot per page centred in the
 * bounds, and turns a tap into a one-page step. Both setters clamp the current page, and
 * showsNothing stops drawing and hit testing when there are no pages or a single page is to be
 * hidden.
 */
#include "platform/ui/PageControl.h"

#include <algorithm>

namespace platform {

std::shared_ptr<PageControl> PageControl::create(const Rect& frame) {
    return platform::make<PageControl>(frame);
}

PageControl::PageControl(CreateKey key, const Rect& frame) : Control(key, frame) {
    setOpaque(false);
}

void PageControl::setNumberOfPages(int n) {
    m_pages = std::max(0, n);
    // The current page follows a shrinking count: 5 pages on page 4, set to 3, gives page 2; with
    // 0 pages the upper bound is max(0, -1) = 0, so the page is 0.
    m_current = std::clamp(m_current, 0, std::max(0, m_pages - 1));
}

void PageControl::setCurrentPage(int page) {
    m_current = std::clamp(page, 0, std::max(0, m_pages - 1));
}

Size PageControl::sizeForNumberOfPages(int n) const {
    // The width runs from the first dot's left edge to the last dot's right edge: 3 pages give 2 *
    // 16 + 7 = 39; the height is always 37.
    return {n > 0 ? (n - 1) * kDotPitch + kDotSize : 0, 37};
}

Size PageControl::sizeThatFits(Size) const {
    return sizeForNumberOfPages(m_pages);
}

Rect PageControl::dotRect(int page) const {
    Rect b = bounds();
    double total = sizeForNumberOfPages(m_pages).width;
    // The row is centred: with 3 pages (39 wide), dot 0 starts at midX - 19.5 and dot 2 at midX +
    // 12.5.
    double x = b.midX() - total / 2 + page * kDotPitch;
    return {x, b.midY() - kDotSize / 2, kDotSize, kDotSize};
}

std::shared_ptr<View> PageControl::hitTest(Point point) {
    if (showsNothing()) return nullptr;
    return Control::hitTest(point);
}

void PageControl::draw(Canvas& canvas, const Rect&) {
    if (showsNothing()) return;
    for (int i = 0; i < m_pages; ++i)
        canvas.fillEllipse(dotRect(i), i == m_current ? m_currentColor : m_color);
}

void PageControl::touchesEnded(const std::vector<Touch>& touches) {
    if (!isTracking() || touches.empty()) return Control::touchesEnded(touches);
    Point p = touches.front().locationInView(this);
    // A tap beyond the first or last page is clamped by setCurrentPage, so the page stays and no
    // valueChanged is sent.
    int page = p.x < bounds().midX() ? m_current - 1 : m_current + 1;
    int before = m_current;
    setCurrentPage(page);
    Control::touchesEnded(touches);
    if (m_current != before) sendActionsForControlEvents(ControlEventValueChanged);
}

} // namespace platform
