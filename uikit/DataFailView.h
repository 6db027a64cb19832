#pragma once
// The server refused a request: a lost-page picture with the server's message (a default text
// until one is set).
#include "uikit/PictureNames.h"
#include "uikit/PictureNoteView.h"

namespace vuvar {

class DataFailView : public PictureNoteView {
  public:
    static constexpr const char* kPicture = Pictures::kNoData;
    static constexpr const char* kText = "哎呀～vuvar迷路了，找不到请求页面";

    static std::shared_ptr<DataFailView> create(const platform::Rect& frame = {});
    explicit DataFailView(platform::CreateKey, const platform::Rect& frame = {});
    // The note's text, the empty text included.
    void setNetProblemString(const std::string& text);
};

} // namespace vuvar
