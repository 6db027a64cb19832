/*
 * Implements the view tree. Geometry is kept as center, bounds and transform, and frame is derived
 * from them. Subviews are ordered within stacking levels. Layout runs on needs-layout flags and
 * constraints, and the file also covers hit-testing, gesture recognizers and conversion through
 * window coordinates. Parents own their subviews by shared pointer in m_subviews, while each child
 * keeps a raw m_superview pointer back. On a move to a new parent the calls run in order:
 * willMoveToSuperview, detach, insert, didAddSubview, didMoveToSuperview, and didMoveToWindow down
 * the moved subtree when its window changes.
 */
#include "platform/ui/View.h"

#include "platform/foundation/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform {

std::shared_ptr<View> View::create(const Rect& frame) {
    return platform::make<View>(frame);
}

View::View(CreateKey, const Rect& frame) {
    m_layer.m_view = this;
    assertMainThread("View::View");
    setFrame(frame);
}

View::~View() {
    // Subviews kept alive by other owners become roots instead of pointing at this view once it is
    // freed. Recognizers lose their view the same way.
    for (auto& sub : m_subviews)
        sub->m_superview = nullptr;
    for (auto& r : m_recognizers)
        r->m_view = nullptr;
}

// ---- geometry ----

Rect View::frame() const {
    // Frame is the bounds size scaled by the transform, centred on center moved by the
    // translation. Example: bounds 100x40, sx 2, sy 1, center (50,50) and no translation give the
    // frame {-50, 30, 200, 40}.
    double w = m_bounds.width * m_transform.sx, h = m_bounds.height * m_transform.sy;
    return {m_center.x + m_transform.tx - w / 2, m_center.y + m_transform.ty - h / 2, w, h};
}

void View::setFrame(const Rect& frame) {
    // This inverts frame(). The size is unscaled back to a bounds size, and a zero scale gives 0
    // instead of dividing. The center is the frame's middle less the translation, and the bounds
    // origin is kept.
    Size size{m_transform.sx != 0 ? frame.width / m_transform.sx : 0,
              m_transform.sy != 0 ? frame.height / m_transform.sy : 0};
    setCenter({frame.midX() - m_transform.tx, frame.midY() - m_transform.ty});
    if (size != m_bounds.size()) setBounds({m_bounds.x, m_bounds.y, size.width, size.height});
}

void View::setBounds(const Rect& bounds) {
    Size oldSize = m_bounds.size();
    // Origin and size are reported separately, each before m_bounds is overwritten.
    if (bounds.origin() != m_bounds.origin()) willChangeAnimatable(kAnimatesBoundsOrigin);
    if (bounds.size() != oldSize) willChangeAnimatable(kAnimatesBoundsSize);
    m_bounds = bounds;
    // Only a size change reflows: subviews autoresize from the old size, a layout is requested,
    // and boundsSizeDidChange receives the old size. An origin change alone does none of this.
    if (oldSize != bounds.size()) {
        resizeSubviews(oldSize);
        setNeedsLayout();
        boundsSizeDidChange(oldSize);
    }
}

void View::setCenter(Point center) {
    if (center == m_center) return;
    willChangeAnimatable(kAnimatesCenter);
    m_center = center;
}

void View::setTransform(const AffineTransform& t) {
    if (t == m_transform) return;
    willChangeAnimatable(kAnimatesTransform);
    m_transform = t;
}

void View::setAlpha(double alpha) {
    // Clamping happens before the comparison, so setting 1.5 on a view already at 1 changes
    // nothing.
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == m_alpha) return;
    willChangeAnimatable(kAnimatesAlpha);
    m_alpha = alpha;
}

void View::setHidden(bool hidden) {
    m_hidden = hidden;
}

Color View::tintColor() const {
    // The walk goes up through the superviews, and the first view with its own tint wins. A tree
    // that sets none gets the fixed colour below.
    for (const View* v = this; v; v = v->m_superview)
        if (v->m_tintColor) return *v->m_tintColor;
    return Color::fromRGB255(0, 122, 255);
}

// Autoresizing shares the change of the superview's size among the flexible parts of each
// subview, in proportion to their current sizes, as the phone does.
void View::resizeSubviews(Size oldSize) {
    if (!m_autoresizesSubviews) return;
    double dw = m_bounds.width - oldSize.width, dh = m_bounds.height - oldSize.height;
    auto share = [](double delta, double total, double part) { return total > 0 ? delta * part / total : 0; };
    for (auto& sub : m_subviews) {
        unsigned mask = sub->m_autoresizingMask;
        if (mask == AutoresizingNone) continue;
        Rect f = sub->frame();
        auto adjust = [&](double& pos, double& len, double delta, double oldTotal, bool flexLead,
                          bool flexLen, bool flexTrail) {
            // Example: the superview's width grows from 300 by 60, and the subview has x 50, width
            // 100, with flexible left margin and width. Then lead is 50, trail 150 and sum 150.
            // dLead is 60*50/150 = 20 and dLen is 60*100/150 = 40. The result is x 70, width 140,
            // and the right margin stays 150.
            double lead = pos, trail = oldTotal - pos - len;
            double sum = (flexLead ? lead : 0) + (flexLen ? len : 0) + (flexTrail ? trail : 0);
            int count = int(flexLead) + int(flexLen) + int(flexTrail);
            if (count == 0) return;
            double dLead, dLen;
            if (sum > 0) {
                dLead = flexLead ? share(delta, sum, lead) : 0;
                dLen = flexLen ? share(delta, sum, len) : 0;
            } else {
                dLead = flexLead ? delta / count : 0;
                dLen = flexLen ? delta / count : 0;
            }
            pos += dLead;
            // The length never goes below zero when the superview shrinks past it.
            len = std::max(0.0, len + dLen);
        };
        adjust(f.x, f.width, dw, oldSize.width, mask & AutoresizingFlexibleLeftMargin,
               mask & AutoresizingFlexibleWidth, mask & AutoresizingFlexibleRightMargin);
        adjust(f.y, f.height, dh, oldSize.height, mask & AutoresizingFlexibleTopMargin,
               mask & AutoresizingFlexibleHeight, mask & AutoresizingFlexibleBottomMargin);
        sub->setFrame(f);
    }
}

// ---- identity ----

std::shared_ptr<View> View::viewWithTag(int tag) {
    // The search is depth-first, this view before its subviews, and the first match wins. With
    // duplicate tags, the earliest one found is returned.
    if (m_tag == tag) return shared_from_this();
    for (auto& sub : m_subviews)
        if (auto found = sub->viewWithTag(tag)) return found;
    return nullptr;
}

// ---- hierarchy ----

std::shared_ptr<View> View::superview() const {
    // A superview not owned by a shared pointer gives nullptr here.
    return m_superview ? m_superview->weak_from_this().lock() : nullptr;
}

std::shared_ptr<Window> View::window() const {
    // Only a tree whose root is a Window has a window; a detached subtree gives nullptr.
    const View* root = this;
    while (root->m_superview)
        root = root->m_superview;
    auto* window = dynamic_cast<const Window*>(root);
    if (!window) return nullptr;
    return std::static_pointer_cast<Window>(const_cast<Window*>(window)->weak_from_this().lock());
}

// Drawing happens whole each frame, so there is nothing to mark; the call still says which thread
// may touch a view.
void View::setNeedsDisplay() {
    assertMainThread("View::setNeedsDisplay");
}

void View::addSubview(const std::shared_ptr<View>& view) {
    assertMainThread("View::addSubview");
    insertSubviewAtIndex(view, m_subviews.size());
}

void View::insertSubview(const std::shared_ptr<View>& view, std::size_t index) {
    insertSubviewAtIndex(view, index);
}

void View::insertSubviewAbove(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    auto it = std::find(m_subviews.begin(), m_subviews.end(), sibling);
    if (it == m_subviews.end()) return addSubview(view);
    // Example: with [A, B, C], putting A above B. A sits before B and is erased first, so the
    // index drops from 2 to 1, giving [B, A, C].
    std::size_t index = std::size_t(it - m_subviews.begin()) + 1;
    if (view->m_superview == this) {
        auto own = std::find(m_subviews.begin(), m_subviews.end(), view);
        if (own - m_subviews.begin() < it - m_subviews.begin()) --index;
    }
    insertSubviewAtIndex(view, index);
}

void View::insertSubviewBelow(const std::shared_ptr<View>& view, const std::shared_ptr<View>& sibling) {
    auto it = std::find(m_subviews.begin(), m_subviews.end(), sibling);
    // With an unknown sibling, the view goes to the very back.
    if (it == m_subviews.end()) return insertSubviewAtIndex(view, 0);
    std::size_t index = std::size_t(it - m_subviews.begin());
    if (view->m_superview == this) {
        auto own = std::find(m_subviews.begin(), m_subviews.end(), view);
        if (own - m_subviews.begin() < it - m_subviews.begin()) --index;
    }
    insertSubviewAtIndex(view, index);
}

void View::insertSubviewAtIndex(const std::shared_ptr<View>& view, std::size_t index) {
    // Null, this view itself and any of its ancestors are rejected, since any of them would make a
    // cycle.
    if (!view || view.get() == this || isDescendantOfView(view.get())) return;
    // This copy keeps the view alive while it is erased from a list or detached from its old
    // parent.
    std::shared_ptr<View> keep = view;
    bool sameParent = view->m_superview == this;
    // The window is taken before the move so the code can tell afterwards whether the view entered
    // or left one.
    auto oldWindow = view->window();
    if (sameParent) {
        // Reordering within the same parent skips every move callback and returns right after
        // reinserting.
        m_subviews.erase(std::find(m_subviews.begin(), m_subviews.end(), view));
    } else {
        view->willMoveToSuperview(this);
        if (view->m_superview) view->detachFromSuperview();
    }
    // Stay within the view's stacking level: overlays keep above ordinary views.
    std::size_t lo = 0, hi = m_subviews.size();
    // [lo, hi) spans the subviews at the view's own level, and the index is clamped into it.
    // Example: with levels [0, 0, 1], a level-0 view asked for index 3 lands at 2, below the
    // level-1 view.
    while (lo < m_subviews.size() && m_subviews[lo]->m_stackingLevel < view->m_stackingLevel)
        ++lo;
    hi = lo;
    while (hi < m_subviews.size() && m_subviews[hi]->m_stackingLevel <= view->m_stackingLevel)
        ++hi;
    index = std::clamp(index, lo, hi);
    m_subviews.insert(m_subviews.begin() + std::ptrdiff_t(index), view);
    if (sameParent) return;
    view->m_superview = this;
    // A view carrying constraints needs its new parent to apply them in the next layout.
    if (view->hasConstraints()) setNeedsLayout();
    didAddSubview(view.get());
    view->didMoveToSuperview();
    if (view->window() != oldWindow) view->notifyMovedToWindow();
}

void View::detachFromSuperview() {
    View* parent = m_superview;
    if (!parent) return;
    // A first responder leaving the tree gives up the keyboard.
    if (auto* first = dynamic_cast<View*>(Responder::currentFirstResponder());
        first && (first == this || first->isDescendantOfView(this)))
        first->resignFirstResponder();
    // The parent is told while the view is still in its subview list.
    parent->willRemoveSubview(this);
    auto it = std::find_if(parent->m_subviews.begin(), parent->m_subviews.end(),
                           [this](const auto& v) { return v.get() == this; });
    m_superview = nullptr;
    if (it != parent->m_subviews.end()) parent->m_subviews.erase(it);
}

void View::removeFromSuperview() {
    if (!m_superview) return;
    // Dropping the view from its parent's list may release its last owner, so this keeps it alive
    // until the callbacks finish.
    auto keep = shared_from_this();
    // Only a view that was in a window is told it moved to a window (now none).
    bool hadWindow = window() != nullptr;
    willMoveToSuperview(nullptr);
    detachFromSuperview();
    didMoveToSuperview();
    if (hadWindow) notifyMovedToWindow();
}

void View::notifyMovedToWindow() {
    didMoveToWindow();
    // The list is copied so a callback that adds or removes subviews does not upset the loop.
    auto subs = m_subviews;
    for (auto& sub : subs)
        sub->notifyMovedToWindow();
}

void View::bringSubviewToFront(const std::shared_ptr<View>& view) {
    // Both calls act only on own subviews. Because of the stacking clamp, front means the top of
    // the view's own level, not above higher levels.
    if (view && view->m_superview == this) insertSubviewAtIndex(view, m_subviews.size());
}

void View::sendSubviewToBack(const std::shared_ptr<View>& view) {
    if (view && view->m_superview == this) insertSubviewAtIndex(view, 0);
}

void View::exchangeSubviewAtIndex(std::size_t a, std::size_t b) {
    // The swap is direct, with no stacking-level clamp and no callbacks. Out-of-range indices do
    // nothing.
    if (a < m_subviews.size() && b < m_subviews.size()) std::swap(m_subviews[a], m_subviews[b]);
}

bool View::isDescendantOfView(const View* view) const {
    // A view counts as its own descendant.
    for (const View* v = this; v; v = v->m_superview)
        if (v == view) return true;
    return false;
}

// ---- layout ----

namespace {
// Counts layout requests, so a layout pass from the root can tell whether it left work behind.
std::uint64_t g_layoutRequests = 0;
} // namespace

void View::setNeedsLayout() {
    m_needsLayout = true;
    ++g_layoutRequests;
}

LayoutConstraints& View::constraints() {
    if (!m_constraints) m_constraints = std::make_unique<LayoutConstraints>(*this);
    return *m_constraints;
}

bool View::hasConstraints() const {
    return m_constraints && !m_constraints->isEmpty();
}

void View::applySubviewConstraints() {
    bool any = false, siblings = false;
    for (auto& sub : m_subviews) {
        if (!sub->hasConstraints()) continue;
        any = true;
        siblings = siblings || sub->m_constraints->refersToSiblings();
    }
    if (!any) return;
    // A second pass settles constraints on siblings that come later in the subview order.
    for (int pass = 0; pass < (siblings ? 2 : 1); ++pass) {
        // The list is copied so changes made while constraints apply do not disturb the loop.
        auto subs = m_subviews;
        for (auto& sub : subs)
            if (sub->hasConstraints()) sub->m_constraints->apply();
    }
}

void View::layoutIfNeeded() {
    auto keep = weak_from_this().lock();
    if (!m_superview) {
        // From the root: repeat while a pass asked for more (a label whose new text makes its
        // cell lay out again), a few times at most.
        for (int pass = 0; pass < 4; ++pass) {
            // If no setNeedsLayout ran anywhere during the pass, the tree is settled and the loop
            // stops.
            std::uint64_t before = g_layoutRequests;
            layoutTree();
            if (g_layoutRequests == before) break;
        }
        return;
    }
    // A view with a superview lays out its own subtree once, without the repeat.
    layoutTree();
}

void View::layoutTree() {
    // A layout pass may change sizes again (a label resized by its superview); a few rounds
    // settle any ordinary screen.
    for (int round = 0; m_needsLayout && round < 4; ++round) {
        // The flag is cleared before the hooks and layoutSubviews run, so a request they make sets
        // it again and earns another round.
        m_needsLayout = false;
        if (m_willLayoutHook) m_willLayoutHook();
        applySubviewConstraints();
        layoutSubviews();
        if (m_didLayoutHook) m_didLayoutHook();
    }
    // After four rounds, any request still pending is dropped here.
    m_needsLayout = false;
    auto subs = m_subviews;
    for (auto& sub : subs)
        if (sub->m_superview == this) sub->layoutTree();
}

Size View::sizeThatFits(Size) const {
    // The default returns the current size, whatever size is proposed.
    return m_bounds.size();
}

void View::sizeToFit() {
    Rect f = frame();
    Size s = sizeThatFits({f.width, f.height});
    setFrame({f.x, f.y, s.width, s.height});
}

// ---- drawing ----

void View::draw(Canvas&, const Rect&) {}

// ---- touches ----

bool View::pointInside(Point point) const {
    return m_bounds.contains(point);
}

std::shared_ptr<View> View::hitTest(Point point) {
    // Hidden views, views below 0.01 alpha and non-interactive views take no hits, and neither
    // does their subtree.
    if (m_hidden || m_alpha < 0.01 || !m_userInteractionEnabled) return nullptr;
    if (!pointInside(point)) return nullptr;
    // The front-most subview is tried first, so among overlapping views the one stacked last gets
    // the touch. If no subview is hit, this view takes it.
    for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it) {
        auto sub = *it;
        Point p = sub->convertPointFromView(point, this);
        if (auto hit = sub->hitTest(p)) return hit;
    }
    return shared_from_this();
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    if (!recognizer || recognizer->m_view == this) return;
    // A recognizer belongs to one view at a time, so it is taken off its previous view first.
    if (recognizer->m_view) {
        auto& list = recognizer->m_view->m_recognizers;
        list.erase(std::remove(list.begin(), list.end(), recognizer), list.end());
    }
    recognizer->m_view = this;
    m_recognizers.push_back(recognizer);
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
    auto it = std::find(m_recognizers.begin(), m_recognizers.end(), recognizer);
    if (it == m_recognizers.end()) return;
    (*it)->m_view = nullptr;
    m_recognizers.erase(it);
}

// ---- responder chain ----

std::shared_ptr<Responder> View::nextResponder() const {
    // A live view delegate comes before the superview in the responder chain.
    if (auto delegate = m_viewDelegate.lock()) return delegate;
    return superview();
}

bool View::endEditing(bool force) {
    auto* first = dynamic_cast<View*>(Responder::currentFirstResponder());
    // There is nothing to end when no first responder lies within this view.
    if (!first || !first->isDescendantOfView(this)) return true;
    if (first->resignFirstResponder()) return true;
    if (!force) return false;
    // Forced: the responder goes even if it would rather stay.
    return first->resignFirstResponder();
}

// ---- coordinates ----

namespace {

// From a view's bounds coordinates to its superview's.
Point toSuper(const View& v, Point p) {
    Rect f = v.frame(), b = v.bounds();
    AffineTransform t = v.transform();
    // Example: frame origin (10,20), bounds origin (0,5) and scale 1 take the point (3,8) to
    // (13,23).
    return {f.x + (p.x - b.x) * t.sx, f.y + (p.y - b.y) * t.sy};
}

Point fromSuper(const View& v, Point p) {
    Rect f = v.frame(), b = v.bounds();
    AffineTransform t = v.transform();
    // This is the inverse of toSuper. A zero scale maps that axis to the bounds origin.
    return {(t.sx != 0 ? (p.x - f.x) / t.sx : 0) + b.x, (t.sy != 0 ? (p.y - f.y) / t.sy : 0) + b.y};
}

} // namespace

Point View::convertPointToView(Point point, const View* view) const {
    if (view == this) return point;
    // Up to the root (window coordinates), then down to the target.
    Point p = point;
    // The root's own frame is not applied, so its bounds coordinates count as window coordinates.
    for (const View* v = this; v->m_superview; v = v->m_superview)
        p = toSuper(*v, p);
    if (!view) return p;
    std::vector<const View*> chain;
    // The target's ancestors below the root are collected, then applied from the top down.
    for (const View* v = view; v->m_superview; v = v->m_superview)
        chain.push_back(v);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        p = fromSuper(**it, p);
    return p;
}

Point View::convertPointFromView(Point point, const View* view) const {
    if (view == this) return point;
    // Conversion to a direct child or parent takes one step; any other pair goes through window
    // coordinates.
    if (view && view->m_superview == this) return toSuper(*view, point);
    if (view == m_superview && view) return fromSuper(*this, point);
    if (!view) {
        // From window coordinates.
        std::vector<const View*> chain;
        for (const View* v = this; v->m_superview; v = v->m_superview)
            chain.push_back(v);
        Point p = point;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            p = fromSuper(**it, p);
        return p;
    }
    return convertPointFromView(view->convertPointToView(point, nullptr), nullptr);
}

Rect View::convertRectToView(const Rect& rect, const View* view) const {
    Point a = convertPointToView(rect.origin(), view);
    Point b = convertPointToView({rect.maxX(), rect.maxY()}, view);
    // Only two corners are mapped. min and abs keep the width and height positive when a negative
    // scale flips an axis.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

Rect View::convertRectFromView(const Rect& rect, const View* view) const {
    Point a = convertPointFromView(rect.origin(), view);
    Point b = convertPointFromView({rect.maxX(), rect.maxY()}, view);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

} // namespace platform
