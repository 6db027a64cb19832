/*
 * Routes each touch phase by isDragging. While the view is being dragged, the touches go to its
 * own ScrollView handling. Otherwise they go to the next responder, and with no next responder
 * they are dropped.
 */
#include "uikit/KZQScrollView.h"

namespace vuvar {

std::shared_ptr<KZQScrollView> KZQScrollView::create(const platform::Rect& frame) {
    return platform::make<KZQScrollView>(frame);
}

void KZQScrollView::touchesBegan(const std::vector<platform::Touch>& touches) {
    if (isDragging())
        ScrollView::touchesBegan(touches);
    else if (auto next = nextResponder())
        next->touchesBegan(touches);
}

void KZQScrollView::touchesMoved(const std::vector<platform::Touch>& touches) {
    if (isDragging())
        ScrollView::touchesMoved(touches);
    else if (auto next = nextResponder())
        next->touchesMoved(touches);
}

void KZQScrollView::touchesEnded(const std::vector<platform::Touch>& touches) {
    if (isDragging())
        ScrollView::touchesEnded(touches);
    else if (auto next = nextResponder())
        next->touchesEnded(touches);
}

} // namespace vuvar
