/*
 * Fixed-grid size rules for up to three rows of square pictures with 6-point gaps.
 */
#include "publish/CommunityStewardPicturesView.h"

#include "uikit/UIDeviceCommon.h"

namespace vuvar {

std::shared_ptr<CommunityStewardPicturesView>
CommunityStewardPicturesView::create(const platform::Rect& frame) {
    return platform::make<CommunityStewardPicturesView>(frame);
}

CommunityStewardPicturesView::CommunityStewardPicturesView(platform::CreateKey key,
                                                           const platform::Rect& frame)
    : View(key, frame) {}

double CommunityStewardPicturesView::getImageWidthByImageNum(std::size_t) {
    // The count is ignored. 132 is 60 + 60 + 12, for the margins and the two gaps; on a 375-point
    // width this gives 81.
    return (UIDeviceCommon::deviceWidth() - 60 - 60 - 12) / 3;
}

double CommunityStewardPicturesView::getHeightByImageNum(std::size_t count) {
    const double side = getImageWidthByImageNum(count);
    if (count <= 3) return side;
    // For example, 4 pictures on a 375-point width: 2 × 81 + 6 = 168.
    if (count <= 6) return 2 * side + 6;
    return 3 * side + 12;
}

} // namespace vuvar
