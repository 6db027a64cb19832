/*
 * Builds the list of key inputs on the same screen as a given input, sorts it into reading order
 * by place in the window, and steps from that input to a neighbour in it. screenOf picks the view
 * to search from, shownInTree checks that view and its ancestors, and collect walks down from it.
 * The list is rebuilt on every call, so it always follows the view tree as it stands at that
 * moment.
 */
#include "platform/ui/TextInputOrder.h"

#include "platform/ui/KeyInput.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The view of the screen `view` is on: the nearest ancestor run by a view controller.
const View* screenOf(const View& view) {
    const View* top = &view;
    for (const View* v = view.superviewPtr(); v; v = v->superviewPtr()) {
        // The search starts at the superview, so the input itself is never taken as the screen,
        // even when a view controller runs it. With no such ancestor, the topmost ancestor is
        // returned, or the input itself when it has no superview.
        if (std::dynamic_pointer_cast<ViewController>(v->viewDelegate())) return v;
        top = v;
    }
    return top;
}

bool shownInTree(const View& view) {
    for (const View* v = &view; v; v = v->superviewPtr())
        if (v->isHidden() || v->alpha() < 0.01 || !v->isUserInteractionEnabled()) return false;
    return true;
}

void collect(View& view, std::vector<std::shared_ptr<View>>& out) {
    // A hidden, nearly transparent (alpha under 0.01) or non-interactive view hides its whole
    // subtree: none of its descendants are collected.
    if (view.isHidden() || view.alpha() < 0.01 || !view.isUserInteractionEnabled()) return;
    if (dynamic_cast<KeyInput*>(&view) && view.canBecomeFirstResponder())
        out.push_back(view.shared_from_this());
    for (auto& sub : view.subviews())
        collect(*sub, out);
}

} // namespace

std::vector<std::shared_ptr<View>> textInputsInOrder(const View& input) {
    std::vector<std::shared_ptr<View>> inputs;
    const View* screen = screenOf(input);
    // When the screen or any ancestor of it is hidden, the list is empty.
    if (!shownInTree(*screen)) return inputs;
    collect(const_cast<View&>(*screen), inputs);
    // Reading order by place in the window; rows within a point count as one.
    std::stable_sort(inputs.begin(), inputs.end(), [](const auto& a, const auto& b) {
        Rect ra = a->convertRectToView(a->bounds(), nullptr), rb = b->convertRectToView(b->bounds(), nullptr);
        // Tops less than one point apart count as one row. For example, tops at 100.4 and 100.9
        // fall to the x comparison, so the left input comes first. Ties keep their tree order
        // because the sort is stable.
        if (std::abs(ra.y - rb.y) >= 1) return ra.y < rb.y;
        return ra.x < rb.x;
    });
    return inputs;
}

std::shared_ptr<View> neighbouringTextInput(const View& input, int step) {
    auto inputs = textInputsInOrder(input);
    auto it = std::find_if(inputs.begin(), inputs.end(), [&](const auto& v) { return v.get() == &input; });
    // The input is missing from the list when it is hidden or cannot become first responder, and
    // then there is no neighbour.
    if (it == inputs.end()) return nullptr;
    auto index = std::distance(inputs.begin(), it) + step;
    // There is no wrapping: with three inputs and the given one at index 2, a step of 1 gives 3,
    // which is past the end, so the result is nullptr.
    if (index < 0 || index >= static_cast<std::ptrdiff_t>(inputs.size())) return nullptr;
    return inputs[static_cast<std::size_t>(index)];
}

bool moveToNeighbouringTextInput(const View& input, int step) {
    auto next = neighbouringTextInput(input, step);
    return next && next->becomeFirstResponder();
}

} // namespace platform
