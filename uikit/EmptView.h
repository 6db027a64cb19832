#pragma once
// "Nothing to show": the empty-box picture with "这里什么也没有". The loading view's empty state,
// also put on screens directly (UIViewCommon::showEmptyViewWithFrame) for an empty list.
#include "uikit/PictureNames.h"
#include "uikit/PictureNoteView.h"

namespace vuvar {

class EmptView : public PictureNoteView {
  public:
    static constexpr const char* kPicture = Pictures::kEmptyData;
    static constexpr const char* kText = "这里什么也没有";

    static std::shared_ptr<EmptView> create(const platform::Rect& frame = {});
    explicit EmptView(platform::CreateKey, const platform::Rect& frame = {});
};

} // namespace vuvar
