/*
 * Helpers over view frames, the view tree and layout constraints: one-field frame setters, an
 * upward search for the owning controller, screen frames less bar heights, thin line views,
 * equal-length rows or columns built by makeEqualViews, and an empty-state view that is reused,
 * raised or removed among a view's direct subviews.
 */
#include "uikit/UIViewCommon.h"

#include "platform/ui/Device.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/ViewController.h"
#include "uikit/EmptView.h"
#include "uikit/UIDeviceCommon.h"

namespace vuvar {

using platform::Edge;
using platform::Rect;
using platform::View;

void UIViewCommon::setX(View& view, double x) {
    // Each setter reads the frame, changes one field and sets the whole frame again, so the other
    // fields stay as they were.
    Rect frame = view.frame();
    frame.x = x;
    view.setFrame(frame);
}

void UIViewCommon::setY(View& view, double y) {
    Rect frame = view.frame();
    frame.y = y;
    view.setFrame(frame);
}

void UIViewCommon::setWidth(View& view, double width) {
    Rect frame = view.frame();
    frame.width = width;
    view.setFrame(frame);
}

void UIViewCommon::setHeight(View& view, double height) {
    Rect frame = view.frame();
    frame.height = height;
    view.setFrame(frame);
}

void UIViewCommon::setSize(View& view, platform::Size size) {
    view.setFrame(Rect::of(view.frame().origin(), size));
}

std::shared_ptr<platform::ViewController> UIViewCommon::findViewController(const View& view) {
    // The search starts at the superview, not at the view itself, and returns the first ancestor
    // whose next responder is a controller.
    for (View* v = view.superviewPtr(); v; v = v->superviewPtr())
        if (auto controller = std::dynamic_pointer_cast<platform::ViewController>(v->nextResponder()))
            return controller;
    return nullptr;
}

Rect UIViewCommon::frameWithOutNavTab() {
    Rect bounds = platform::Screen::main().bounds();
    // Only the height shrinks; the origin stays at the screen's.
    bounds.height -= platform::NavigationBar::kTopBarsHeight + platform::TabBar::kHeight;
    return bounds;
}

Rect UIViewCommon::frameWithOutNav() {
    Rect bounds = platform::Screen::main().bounds();
    bounds.height -= platform::NavigationBar::kTopBarsHeight;
    return bounds;
}

std::shared_ptr<View> UIViewCommon::lineViewWithPointYY(double y) {
    return lineViewWithPointYY(y, platform::Color{2.0 / 3, 2.0 / 3, 2.0 / 3, 1});
}

std::shared_ptr<View> UIViewCommon::lineViewWithPointYY(double y, platform::Color color) {
    // Half a point high, from x 0 across the device width; the default colour is grey with each
    // channel at 2/3.
    auto line = View::create({0, y, UIDeviceCommon::deviceWidth(), 0.5});
    line->setBackgroundColor(color);
    return line;
}

namespace {

// One row (or column) of equal lengths: each view's length is the container's, less the outer and
// inner spacing, shared equally; each view starts where the previous one ends plus the spacing.
void makeEqualViews(const std::vector<std::shared_ptr<View>>& views, const std::shared_ptr<View>& container,
                    double outer, double inner, bool horizontal) {
    if (views.empty() || !container) return;
    const double n = double(views.size());
    // Each length is share times the container's plus less. Example: 3 views, outer 10, inner 5:
    // less is -(20 + 10) / 3 = -10, so a 300-wide container gives 90 each, and 10 + 90 + 5 + 90 +
    // 5 + 90 + 10 = 300.
    const double share = 1 / n, less = -(2 * outer + (n - 1) * inner) / n;
    std::shared_ptr<View> previous;
    for (const auto& view : views) {
        if (!view) continue;
        container->addSubview(view);
        auto& c = view->constraints();
        // Old constraints are dropped first, so calling again does not pile up conflicting ones.
        c.removeAll();
        if (horizontal) {
            c.topTo(nullptr).bottomTo(nullptr).widthEqualTo(nullptr, share, less);
            if (previous)
                c.leftTo(previous, Edge::right, inner);
            else
                c.leftTo(nullptr, outer);
        } else {
            c.leftTo(nullptr).rightTo(nullptr).heightEqualTo(nullptr, share, less);
            if (previous)
                c.topTo(previous, Edge::bottom, inner);
            else
                c.topTo(nullptr, outer);
        }
        previous = view;
    }
    // Closes the chain at the far edge, inset by outer; when no view was non-null, nothing is
    // pinned and no layout is asked for.
    if (!previous) return;
    if (horizontal)
        previous->constraints().rightTo(nullptr, -outer);
    else
        previous->constraints().bottomTo(nullptr, -outer);
    container->setNeedsLayout();
}

std::shared_ptr<EmptView> existingEmptyView(View& view) {
    // Only direct subviews are searched, and the first empty view found is returned.
    for (const auto& sub : view.subviews())
        if (auto empty = std::dynamic_pointer_cast<EmptView>(sub)) return empty;
    return nullptr;
}

} // namespace

void UIViewCommon::makeEqualWidthViews(const std::vector<std::shared_ptr<View>>& views,
                                       const std::shared_ptr<View>& inView, double LRpadding,
                                       double viewPadding) {
    makeEqualViews(views, inView, LRpadding, viewPadding, true);
}

void UIViewCommon::makeEqualHeightViews(const std::vector<std::shared_ptr<View>>& views,
                                        const std::shared_ptr<View>& inView, double LRpadding,
                                        double viewPadding) {
    makeEqualViews(views, inView, LRpadding, viewPadding, false);
}

std::shared_ptr<EmptView> UIViewCommon::showEmptyViewWithFrame(View& view, const Rect& frame) {
    // An existing empty view keeps its own frame; the given frame is used only for a new one.
    if (auto empty = existingEmptyView(view)) {
        view.bringSubviewToFront(empty);
        return empty;
    }
    auto empty = EmptView::create(frame);
    view.addSubview(empty);
    return empty;
}

std::shared_ptr<EmptView> UIViewCommon::showEmptyViewWithFullViewSize(View& view) {
    if (auto empty = existingEmptyView(view)) {
        view.bringSubviewToFront(empty);
        return empty;
    }
    // Made at the view's size, so the note (fixed in width when made) spans the view.
    auto empty = EmptView::create(Rect::of({}, view.bounds().size()));
    view.addSubview(empty);
    // The edge constraints keep it at the view's size through later layouts.
    empty->constraints().edgesTo(nullptr);
    view.setNeedsLayout();
    return empty;
}

void UIViewCommon::removeEmptyView(View& view) {
    // Collected first, since removing views from the superview while walking its subviews would
    // change the list being walked.
    std::vector<std::shared_ptr<EmptView>> found;
    for (const auto& sub : view.subviews())
        if (auto empty = std::dynamic_pointer_cast<EmptView>(sub)) found.push_back(std::move(empty));
    for (const auto& empty : found)
        empty->removeFromSuperview();
}

} // namespace vuvar
