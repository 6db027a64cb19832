#include "uikit/NetProblemView.h"

namespace vuvar {

std::shared_ptr<NetProblemView> NetProblemView::create(const platform::Rect& frame) {
    return std::make_shared<NetProblemView>(frame);
}

// The background stays the default (none): the loading view behind it takes the parent's colour.
NetProblemView::NetProblemView(const platform::Rect& frame) : PictureNoteView(frame, kPicture, kText) {}

void NetProblemView::setNetProblemString(const std::string& text) {
    reasonLabel()->setText(text);
}

} // namespace vuvar
