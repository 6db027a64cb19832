/*
 * Builds the empty-list note from the shared picture-and-text view, with its box picture and text
 * on a clear background.
 */
#include "uikit/EmptView.h"

namespace vuvar {

std::shared_ptr<EmptView> EmptView::create(const platform::Rect& frame) {
    return platform::make<EmptView>(frame);
}

EmptView::EmptView(platform::CreateKey key, const platform::Rect& frame)
    : PictureNoteView(key, frame, kPicture, kText) {
    setBackgroundColor(platform::Color::clear());
}

} // namespace vuvar
