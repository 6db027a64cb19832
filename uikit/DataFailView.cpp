/*
 * Builds the server-refusal note from the shared picture-and-text view, on a clear background, and
 * lets callers swap in the server's message.
 */
#include "uikit/DataFailView.h"

namespace vuvar {

std::shared_ptr<DataFailView> DataFailView::create(const platform::Rect& frame) {
    return platform::make<DataFailView>(frame);
}

DataFailView::DataFailView(platform::CreateKey key, const platform::Rect& frame)
    : PictureNoteView(key, frame, kPicture, kText) {
    setBackgroundColor(platform::Color::clear());
}

void DataFailView::setNetProblemString(const std::string& text) {
    // Replaces the default note outright; an empty text is set as it is.
    reasonLabel()->setText(text);
}

} // namespace vuvar
