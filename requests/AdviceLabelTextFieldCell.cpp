/*
 * Narrows every frame the row receives by 10 points on each side: a frame at x 0, 375 wide,
 * becomes x 10, 355 wide.
 */
#include "requests/AdviceLabelTextFieldCell.h"

namespace vuvar {

std::shared_ptr<AdviceLabelTextFieldCell> AdviceLabelTextFieldCell::create() {
    return platform::make<AdviceLabelTextFieldCell>();
}

AdviceLabelTextFieldCell::AdviceLabelTextFieldCell(platform::CreateKey key) : LabelTextFieldCell(key) {}

void AdviceLabelTextFieldCell::setFrame(const platform::Rect& frame) {
    LabelTextFieldCell::setFrame({kInset, frame.y, frame.width - 2 * kInset, frame.height});
}

} // namespace vuvar
