/*
 * Stores at most one anchor per edge and one dimension per axis, and solves them into the owner's
 * frame when the superview calls apply. Every builder goes through pin, relate, width or height:
 * each records its target weakly, with no target meaning the superview, and calls changed so the
 * superview lays out again. apply reads anchors through position and dimensions through length;
 * both give nothing when the target has expired or the owner has no superview. It then solves x
 * and y separately and sets the frame once.
 */
#include "platform/ui/LayoutConstraints.h"

#include "platform/ui/View.h"

namespace platform {

namespace {

// Gives the coordinate of one edge or centre of a rectangle.
double edgeOf(const Rect& r, Edge e) {
    switch (e) {
    case Edge::left:
        return r.minX();
    case Edge::right:
        return r.maxX();
    case Edge::top:
        return r.minY();
    case Edge::bottom:
        return r.maxY();
    case Edge::centerX:
        return r.midX();
    case Edge::centerY:
        return r.midY();
    }
    // Reached only for a value outside the enum.
    return 0;
}

} // namespace

LayoutConstraints& LayoutConstraints::pin(std::optional<Anchor>& slot, const std::shared_ptr<View>& target,
                                          Edge edge, double constant) {
    Anchor a;
    // A null target is remembered as a flag, not a pointer, so it means whatever superview the
    // owner has when the constraints are solved.
    a.isSuperview = !target;
    // Held weakly, so a constraint does not keep its target alive.
    if (target) a.target = target;
    a.targetEdge = edge;
    a.constant = constant;
    // Overwrites any earlier anchor in this slot.
    slot = a;
    changed();
    return *this;
}

LayoutConstraints& LayoutConstraints::relate(std::optional<Dimension>& slot,
                                             const std::shared_ptr<View>& target, double multiplier,
                                             double constant) {
    Dimension d;
    d.isSuperview = !target;
    if (target) d.target = target;
    d.multiplier = multiplier;
    d.constant = constant;
    slot = d;
    changed();
    return *this;
}

void LayoutConstraints::changed() {
    // Only the superview lays the owner out, so the superview is the one marked. Without a
    // superview the change just waits in the slots.
    if (View* parent = m_owner.superviewPtr()) parent->setNeedsLayout();
}

LayoutConstraints& LayoutConstraints::leftTo(const std::shared_ptr<View>& t, double c) {
    return pin(m_left, t, Edge::left, c);
}
LayoutConstraints& LayoutConstraints::leftTo(const std::shared_ptr<View>& t, Edge e, double c) {
    return pin(m_left, t, e, c);
}
LayoutConstraints& LayoutConstraints::rightTo(const std::shared_ptr<View>& t, double c) {
    return pin(m_right, t, Edge::right, c);
}
LayoutConstraints& LayoutConstraints::rightTo(const std::shared_ptr<View>& t, Edge e, double c) {
    return pin(m_right, t, e, c);
}
LayoutConstraints& LayoutConstraints::topTo(const std::shared_ptr<View>& t, double c) {
    return pin(m_top, t, Edge::top, c);
}
LayoutConstraints& LayoutConstraints::topTo(const std::shared_ptr<View>& t, Edge e, double c) {
    return pin(m_top, t, e, c);
}
LayoutConstraints& LayoutConstraints::bottomTo(const std::shared_ptr<View>& t, double c) {
    return pin(m_bottom, t, Edge::bottom, c);
}
LayoutConstraints& LayoutConstraints::bottomTo(const std::shared_ptr<View>& t, Edge e, double c) {
    return pin(m_bottom, t, e, c);
}
LayoutConstraints& LayoutConstraints::centerXTo(const std::shared_ptr<View>& t, double offset) {
    return pin(m_centerX, t, Edge::centerX, offset);
}
LayoutConstraints& LayoutConstraints::centerYTo(const std::shared_ptr<View>& t, double offset) {
    return pin(m_centerY, t, Edge::centerY, offset);
}

LayoutConstraints& LayoutConstraints::edgesTo(const std::shared_ptr<View>& t, EdgeInsets insets) {
    // The right and bottom insets are negated because constants grow right and down. An inset of
    // 10 puts the right edge at the target's right minus 10.
    return leftTo(t, insets.left).rightTo(t, -insets.right).topTo(t, insets.top).bottomTo(t, -insets.bottom);
}

LayoutConstraints& LayoutConstraints::width(double w) {
    Dimension d;
    // A fixed size uses no target, multiplier or constant.
    d.fixed = w;
    m_width = d;
    changed();
    return *this;
}

LayoutConstraints& LayoutConstraints::height(double h) {
    Dimension d;
    d.fixed = h;
    m_height = d;
    changed();
    return *this;
}

LayoutConstraints& LayoutConstraints::widthEqualTo(const std::shared_ptr<View>& t, double m, double c) {
    return relate(m_width, t, m, c);
}

LayoutConstraints& LayoutConstraints::heightEqualTo(const std::shared_ptr<View>& t, double m, double c) {
    return relate(m_height, t, m, c);
}

void LayoutConstraints::removeAll() {
    // Clears the slots without asking for layout, so the frame stays as it was last solved.
    m_left = m_right = m_top = m_bottom = m_centerX = m_centerY = std::nullopt;
    m_width = m_height = std::nullopt;
}

bool LayoutConstraints::isEmpty() const {
    return !m_left && !m_right && !m_top && !m_bottom && !m_centerX && !m_centerY && !m_width && !m_height;
}

bool LayoutConstraints::refersToSiblings() const {
    View* parent = m_owner.superviewPtr();
    // Only a live target other than the superview counts; an expired target does not.
    auto sibling = [parent](const std::weak_ptr<View>& t) {
        auto v = t.lock();
        return v && v.get() != parent;
    };
    for (auto* a : {&m_left, &m_right, &m_top, &m_bottom, &m_centerX, &m_centerY})
        if (*a && !(*a)->isSuperview && sibling((*a)->target)) return true;
    for (auto* d : {&m_width, &m_height})
        if (*d && !(*d)->fixed && !(*d)->isSuperview && sibling((*d)->target)) return true;
    return false;
}

std::optional<double> LayoutConstraints::position(const Anchor& a) const {
    View* parent = m_owner.superviewPtr();
    // Without a superview no anchor can be placed.
    if (!parent) return std::nullopt;
    auto target = a.target.lock();
    // An anchor on the superview, by flag or by pointer, uses its bounds with the origin taken as
    // 0,0. For example, bottom with constant -10 in a superview 300 high gives 290.
    if (a.isSuperview || target.get() == parent) {
        Rect b = parent->bounds();
        return edgeOf({0, 0, b.width, b.height}, a.targetEdge) + a.constant;
    }
    // An expired target drops the constraint.
    if (!target) return std::nullopt;
    // A sibling's frame is in the same coordinates; anything else is converted.
    Rect r = target->superviewPtr() == parent ? target->frame()
                                              : parent->convertRectFromView(target->bounds(), target.get());
    return edgeOf(r, a.targetEdge) + a.constant;
}

std::optional<double> LayoutConstraints::length(const Dimension& d, bool horizontal) const {
    // A fixed value wins over any target.
    if (d.fixed) return *d.fixed;
    Size s;
    View* parent = m_owner.superviewPtr();
    auto target = d.target.lock();
    // Unlike position, a sibling's size is read straight from its frame, with no conversion.
    if (d.isSuperview || (target && target.get() == parent)) {
        if (!parent) return std::nullopt;
        s = parent->bounds().size();
    } else {
        if (!target) return std::nullopt;
        s = target->frame().size();
    }
    // For example, widthEqualTo(sibling, 0.5, 8) with a sibling 200 wide gives 108.
    return (horizontal ? s.width : s.height) * d.multiplier + d.constant;
}

void LayoutConstraints::apply() {
    // A view outside a hierarchy keeps its frame.
    if (!m_owner.superviewPtr()) return;
    // Starting from the current frame lets an axis with no constraints keep its position and size.
    Rect f = m_owner.frame();
    auto solve = [&](const std::optional<Anchor>& lead, const std::optional<Anchor>& trail,
                     const std::optional<Anchor>& mid, const std::optional<Dimension>& dim, bool horizontal,
                     double& pos, double& len) {
        std::optional<double> l = lead ? position(*lead) : std::nullopt;
        std::optional<double> t = trail ? position(*trail) : std::nullopt;
        std::optional<double> c = mid ? position(*mid) : std::nullopt;
        std::optional<double> n = dim ? length(*dim, horizontal) : std::nullopt;
        // A dimension is applied first and clamped at 0, so the single-edge and centre cases below
        // place the view with it.
        if (n) len = std::max(0.0, *n);
        if (l && t) {
            pos = *l;
            // With both edges and a dimension, the leading edge and the dimension win and the
            // trailing edge is ignored. Without a dimension, left 10 and right 290 give width 280.
            if (!n) len = std::max(0.0, *t - *l);
        } else if (l) {
            pos = *l;
        } else if (t) {
            // Only the trailing edge: the view ends there with its current or given length, so
            // bottom 290 and height 44 put y at 246.
            pos = *t - len;
        } else if (c) {
            // The centre is used only when neither edge resolves. A centre of 160 with width 100
            // gives x = 110.
            pos = *c - len / 2;
        }
    };
    solve(m_left, m_right, m_centerX, m_width, true, f.x, f.width);
    solve(m_top, m_bottom, m_centerY, m_height, false, f.y, f.height);
    // A single setFrame covers both axes.
    m_owner.setFrame(f);
}

} // namespace platform
