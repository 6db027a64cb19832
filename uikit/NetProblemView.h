#pragma once
// The request never reached the server: the no-network picture with "点击重试".
#include "uikit/PictureNames.h"
#include "uikit/PictureNoteView.h"

namespace vuvar {

class NetProblemView : public PictureNoteView {
  public:
    static constexpr const char* kPicture = Pictures::kNoNetwork;
    static constexpr const char* kText = "哎呀～网络出问题啦，点击重试";

    static std::shared_ptr<NetProblemView> create(const platform::Rect& frame = {});
    explicit NetProblemView(platform::CreateKey, const platform::Rect& frame = {});
    // The note's text, the empty text included.
    void setNetProblemString(const std::string& text);
};

} // namespace vuvar
