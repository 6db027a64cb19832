#include "uikit/EmptView.h"

namespace vuvar {

std::shared_ptr<EmptView> EmptView::create(const platform::Rect& frame) {
    return std::make_shared<EmptView>(frame);
}

EmptView::EmptView(const platform::Rect& frame) : PictureNoteView(frame, kPicture, kText) {
    setBackgroundColor(platform::Color::clear());
}

} // namespace vuvar
