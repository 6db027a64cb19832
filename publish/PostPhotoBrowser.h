#pragma once
// Opens a post's pictures in the full-screen photo browser at one of them: laid over the window,
// growing out of the tapped picture (zoom), or pushed on the owner's navigation stack. Each picture
// may name its own thumbnail (`thumbnails`, by position; null for one not on screen), else they
// all share `source`. Nothing opens for no pictures or a start beyond them.
#include "platform/ui/PhotoBrowser.h"

#include <memory>
#include <string>
#include <vector>

namespace vuvar {

enum class PostPhotoPresentation { zoom, push };

// The browser opened, or null.
std::shared_ptr<platform::PhotoBrowser>
showPostPhotos(platform::ViewController& owner, const std::vector<std::string>& urls, int start,
               const std::shared_ptr<platform::View>& source, PostPhotoPresentation presentation,
               const std::vector<std::shared_ptr<platform::View>>& thumbnails = {});

} // namespace vuvar
