#include "platform/ui/ScrollView.h"

#include "platform/foundation/Lifetime.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/RefreshFooter.h"
#include "platform/ui/RefreshHeader.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::shared_ptr<ScrollView> ScrollView::create(const Rect& frame) {
    return platform::make<ScrollView>(frame);
}

ScrollView::ScrollView(CreateKey key, const Rect& frame) : View(key, frame) {
    setClipsToBounds(true);
    m_pan = PanGestureRecognizer::create([](GestureRecognizer& g) {
        auto* self = dynamic_cast<ScrollView*>(g.view());
        if (!self) return;
        auto& pan = static_cast<PanGestureRecognizer&>(g);
        switch (g.state()) {
        case GestureRecognizer::State::began:
            self->beginDragging();
            self->dragBy(pan.translationInView(nullptr));
            break;
        case GestureRecognizer::State::changed:
            self->dragBy(pan.translationInView(nullptr));
            break;
        case GestureRecognizer::State::ended:
        case GestureRecognizer::State::cancelled:
            self->endDragging();
            break;
        default:
            break;
        }
    });
    // Only a drag this view can follow starts it; otherwise an enclosing scroll view gets it.
    m_pan->setShouldBeginHook([](GestureRecognizer& g) {
        auto* self = dynamic_cast<ScrollView*>(g.view());
        if (!self || !self->m_scrollEnabled) return false;
        Point t = static_cast<PanGestureRecognizer&>(g).rawTranslation();
        Point lo = self->minimumContentOffset(), hi = self->maximumContentOffset();
        bool horizontal = hi.x > lo.x || self->m_alwaysBounceHorizontal;
        bool vertical = hi.y > lo.y || self->m_alwaysBounceVertical;
        return std::abs(t.x) > std::abs(t.y) ? horizontal : vertical;
    });
    addGestureRecognizer(m_pan);
}

ScrollView::~ScrollView() {
    if (m_scrollAnimationTask) RunLoop::main().cancel(m_scrollAnimationTask);
    if (m_zoomAnimationTask) RunLoop::main().cancel(m_zoomAnimationTask);
}

void ScrollView::setContentSize(Size size) {
    if (size == m_contentSize) return;
    m_contentSize = size;
    for (auto* c : refreshControls())
        c->scrollViewContentSizeDidChange();
    setNeedsLayout();
}

void ScrollView::setContentOffset(Point offset) {
    Rect b = bounds();
    if (b.origin() == offset) return;
    setBounds({offset.x, offset.y, b.width, b.height});
    setNeedsLayout();
    didScroll();
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    setContentOffset(offset);
    if (!animated) return;
    if (m_scrollAnimationTask) RunLoop::main().cancel(m_scrollAnimationTask);
    auto weak = platform::weakFrom<ScrollView>(this);
    m_scrollAnimationTask = RunLoop::main().postAfter(Duration(0.3), [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->m_scrollAnimationTask = 0;
        if (auto d = self->delegate()) d->scrollViewDidEndScrollingAnimation(*self);
    });
}

void ScrollView::setContentInset(EdgeInsets inset) {
    m_contentInset = inset;
    setNeedsLayout();
}

Point ScrollView::minimumContentOffset() const {
    return {-m_contentInset.left, -m_contentInset.top};
}

Point ScrollView::maximumContentOffset() const {
    Point lo = minimumContentOffset();
    Rect b = bounds();
    return {std::max(lo.x, m_contentSize.width + m_contentInset.right - b.width),
            std::max(lo.y, m_contentSize.height + m_contentInset.bottom - b.height)};
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    Rect b = bounds();
    Point o = b.origin();
    if (rect.maxX() > b.maxX()) o.x = rect.maxX() - b.width;
    if (rect.minX() < o.x) o.x = rect.minX();
    if (rect.maxY() > b.maxY()) o.y = rect.maxY() - b.height;
    if (rect.minY() < o.y) o.y = rect.minY();
    Point lo = minimumContentOffset(), hi = maximumContentOffset();
    o = {std::clamp(o.x, lo.x, hi.x), std::clamp(o.y, lo.y, hi.y)};
    if (o != b.origin()) setContentOffset(o, animated);
}

void ScrollView::boundsSizeDidChange(Size) {
    setNeedsLayout();
}

void ScrollView::didScroll() {
    auto keep = weak_from_this().lock();
    contentOffsetDidChange();
    for (auto* c : refreshControls())
        c->scrollViewDidScroll();
    if (auto d = delegate()) d->scrollViewDidScroll(*this);
}

std::vector<RefreshControl*> ScrollView::refreshControls() const {
    std::vector<RefreshControl*> list;
    if (m_header) list.push_back(m_header.get());
    if (m_footer) list.push_back(m_footer.get());
    return list;
}

void ScrollView::setRefreshHeader(std::shared_ptr<RefreshHeader> header) {
    if (m_header) m_header->removeFromSuperview();
    m_header = std::move(header);
    if (!m_header) return;
    insertSubview(m_header, 0);
    static_cast<RefreshControl*>(m_header.get())->attached();
}

void ScrollView::setRefreshFooter(std::shared_ptr<RefreshFooter> footer) {
    if (m_footer) {
        static_cast<RefreshControl*>(m_footer.get())->detached();
        m_footer->removeFromSuperview();
    }
    m_footer = std::move(footer);
    if (!m_footer) return;
    insertSubview(m_footer, 0);
    static_cast<RefreshControl*>(m_footer.get())->attached();
}

// ---- zooming ----

std::shared_ptr<View> ScrollView::zoomingView() {
    auto d = delegate();
    auto view = d ? d->viewForZoomingInScrollView(*this) : nullptr;
    return view && view->superviewPtr() == this ? view : nullptr;
}

void ScrollView::applyZoom(View& view, double scale, Point offset) {
    auto keep = weak_from_this().lock();
    m_zoomScale = scale;
    view.setTransform(AffineTransform::scale(scale, scale));
    Size size{view.bounds().width * scale, view.bounds().height * scale};
    view.setCenter({size.width / 2, size.height / 2});
    setContentSize(size);
    Point lo = minimumContentOffset(), hi = maximumContentOffset();
    setContentOffset({std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)});
    if (auto d = delegate()) d->scrollViewDidZoom(*this);
    setNeedsLayout();
}

void ScrollView::endZooming(bool animated) {
    if (m_zoomAnimationTask) RunLoop::main().cancel(m_zoomAnimationTask);
    m_zoomAnimationTask = 0;
    auto finish = [](ScrollView& self) {
        self.m_zooming = false;
        auto view = self.zoomingView();
        if (auto d = self.delegate()) d->scrollViewDidEndZooming(self, view.get(), self.m_zoomScale);
    };
    if (!animated) return finish(*this);
    std::weak_ptr<View> weak = weak_from_this();
    m_zoomAnimationTask = RunLoop::main().postAfter(Duration(0.3), [weak, finish] {
        auto self = std::static_pointer_cast<ScrollView>(weak.lock());
        if (!self) return;
        self->m_zoomAnimationTask = 0;
        finish(*self);
    });
}

void ScrollView::setZoomScale(double scale, bool animated) {
    auto view = zoomingView();
    if (!view) return;
    scale = std::clamp(scale, m_minimumZoomScale, std::max(m_minimumZoomScale, m_maximumZoomScale));
    if (scale == m_zoomScale) return;
    // The point at the middle of the view stays where it is.
    Rect b = bounds();
    double ratio = scale / m_zoomScale;
    Point middle{b.x + b.width / 2, b.y + b.height / 2};
    Point offset{middle.x * ratio - b.width / 2, middle.y * ratio - b.height / 2};
    if (animated) {
        m_zooming = true;
        if (auto d = delegate()) d->scrollViewWillBeginZooming(*this, view.get());
    }
    applyZoom(*view, scale, offset);
    if (animated) endZooming(true);
}

void ScrollView::zoomToRect(const Rect& rect, bool animated) {
    auto view = zoomingView();
    if (!view || rect.width <= 0 || rect.height <= 0) return;
    Rect b = bounds();
    double scale = std::min(b.width / rect.width, b.height / rect.height);
    scale = std::clamp(scale, m_minimumZoomScale, std::max(m_minimumZoomScale, m_maximumZoomScale));
    // The rectangle's middle comes to the middle of the view, as far as the content allows.
    Point middle{(rect.x + rect.width / 2) * scale, (rect.y + rect.height / 2) * scale};
    m_zooming = true;
    if (auto d = delegate()) d->scrollViewWillBeginZooming(*this, view.get());
    applyZoom(*view, scale, {middle.x - b.width / 2, middle.y - b.height / 2});
    endZooming(animated);
}

void ScrollView::pinch(double factor, Point center) {
    auto view = zoomingView();
    if (!view || factor <= 0) return;
    auto keep = weak_from_this().lock();
    double scale = std::clamp(m_zoomScale * factor, m_minimumZoomScale,
                              std::max(m_minimumZoomScale, m_maximumZoomScale));
    // The content under the fingers stays under them.
    Rect b = bounds();
    double ratio = scale / m_zoomScale;
    Point offset{center.x * ratio - (center.x - b.x), center.y * ratio - (center.y - b.y)};
    m_zooming = true;
    if (auto d = delegate()) d->scrollViewWillBeginZooming(*this, view.get());
    applyZoom(*view, scale, offset);
    endZooming(false);
}

// ---- dragging ----

void ScrollView::beginDragging() {
    auto keep = weak_from_this().lock();
    if (m_scrollAnimationTask) {
        RunLoop::main().cancel(m_scrollAnimationTask);
        m_scrollAnimationTask = 0;
    }
    m_dragging = true;
    m_dragStartOffset = contentOffset();
    if (m_dismissMode != ScrollViewKeyboardDismissMode::none) endEditing(true);
    if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
}

void ScrollView::dragBy(Point translation) {
    if (!m_dragging) return;
    Point lo = minimumContentOffset(), hi = maximumContentOffset();
    bool horizontal = hi.x > lo.x || m_alwaysBounceHorizontal;
    bool vertical = hi.y > lo.y || m_alwaysBounceVertical;
    Point o = m_dragStartOffset;
    if (horizontal) o.x -= translation.x;
    if (vertical) o.y -= translation.y;
    if (!m_bounces) o = {std::clamp(o.x, lo.x, hi.x), std::clamp(o.y, lo.y, hi.y)};
    setContentOffset(o);
    // Rows coming into view are laid out as the finger moves, as on the phone.
    layoutIfNeeded();
}

void ScrollView::endDragging() {
    if (!m_dragging) return;
    auto keep = weak_from_this().lock();
    Point offset = contentOffset();
    auto restingPlace = [this](Point o) {
        Point lo = minimumContentOffset(), hi = maximumContentOffset();
        if (m_paging) {
            Rect b = bounds();
            if (b.width > 0) o.x = std::round(o.x / b.width) * b.width;
            if (b.height > 0) o.y = std::round(o.y / b.height) * b.height;
        }
        return Point{std::clamp(o.x, lo.x, hi.x), std::clamp(o.y, lo.y, hi.y)};
    };
    Point proposed = restingPlace(offset);
    Point target = proposed;
    if (auto d = delegate()) d->scrollViewWillEndDragging(*this, {0, 0}, &target);
    bool delegateMoved = target != proposed;
    // Pull-to-refresh decides on release (still dragging) and may change the insets the content
    // rests within.
    for (auto* c : refreshControls())
        c->scrollViewDidEndDragging();
    m_dragging = false;
    if (!delegateMoved) target = restingPlace(offset);
    bool willDecelerate = target != contentOffset();
    if (auto d = delegate()) d->scrollViewDidEndDragging(*this, willDecelerate);
    if (!willDecelerate) return;
    m_decelerating = true;
    if (auto d = delegate()) d->scrollViewWillBeginDecelerating(*this);
    setContentOffset(target);
    layoutIfNeeded();
    m_decelerating = false;
    if (auto d = delegate()) d->scrollViewDidEndDecelerating(*this);
}

void ScrollView::drag(Point from, Point to, int steps) {
    if (!m_scrollEnabled) return;
    auto keep = weak_from_this().lock();
    beginDragging();
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        double f = double(i) / steps;
        dragBy({(to.x - from.x) * f, (to.y - from.y) * f});
    }
    endDragging();
}

} // namespace platform
