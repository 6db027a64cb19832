#include "uikit/DataFailView.h"

namespace vuvar {

std::shared_ptr<DataFailView> DataFailView::create(const platform::Rect& frame) {
    return std::make_shared<DataFailView>(frame);
}

DataFailView::DataFailView(const platform::Rect& frame) : PictureNoteView(frame, kPicture, kText) {
    setBackgroundColor(platform::Color::clear());
}

void DataFailView::setNetProblemString(const std::string& text) {
    reasonLabel()->setText(text);
}

} // namespace vuvar
