#pragma once
// Keeping a picture in the photo album, as the picture browsers' "保存图片" does: the tip tells
// the real outcome of the write, and not before the usual half second.
#include "platform/foundation/Clock.h"
#include "platform/gfx/Image.h"

#include <memory>

namespace vuvar {

inline constexpr platform::Duration kSaveTipDelay{0.5};
inline constexpr const char* kSavedText = "保存图片成功";
inline constexpr const char* kSaveFailedText = "保存图片失败";

// Without a picture the tip says it failed.
void savePictureToAlbum(const std::shared_ptr<platform::Image>& picture);

} // namespace vuvar
