#include "uikit/KZQLineView.h"

#include "uikit/UIColorCommon.h"

namespace vuvar {

std::shared_ptr<KZQLineView> KZQLineView::create(const platform::Rect& frame) {
    return std::make_shared<KZQLineView>(frame);
}

KZQLineView::KZQLineView(const platform::Rect& frame) : View(frame) {
    setBackgroundColor(UIColorCommon::colorForLineColor());
}

} // namespace vuvar
