/*
 * A plain view whose only setup is the shared separator colour as its background.
 */
#include "uikit/KZQLineView.h"

#include "uikit/UIColorCommon.h"

namespace vuvar {

std::shared_ptr<KZQLineView> KZQLineView::create(const platform::Rect& frame) {
    return platform::make<KZQLineView>(frame);
}

KZQLineView::KZQLineView(platform::CreateKey key, const platform::Rect& frame) : View(key, frame) {
    setBackgroundColor(UIColorCommon::colorForLineColor());
}

} // namespace vuvar
