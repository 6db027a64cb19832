#include "uikit/NetProblemView.h"

namespace vuvar {

std::shared_ptr<NetProblemView> NetProblemView::create(const platform::Rect& frame) {
    return platform::make<NetProblemView>(frame);
}

// The background stays the default (none): the loading view behind it takes the parent's colour.
NetProblemView::NetProblemView(platform::CreateKey key, const platform::Rect& frame)
    : PictureNoteView(key, frame, kPicture, kText) {}

void NetProblemView::setNetProblemString(const std::string& text) {
    reasonLabel()->setText(text);
}

} // namespace vuvar
