#include "uikit/UIImageFit.h"

#include <algorithm>
#include <cmath>

namespace vuvar {

namespace {
// A stretchable picture from its left and top caps: the middle is one point wide and high, the
// rest forms the right and bottom caps.
platform::ResizableImage stretchable(const std::shared_ptr<platform::Image>& image, double leftCap,
                                     double topCap) {
    platform::ResizableImage result{image, {}};
    if (!image) return result;
    const platform::Size s = image->size();
    const double left = std::trunc(leftCap);
    const double top = std::trunc(topCap);
    result.capInsets = {top, left, std::max(0.0, s.height - top - 1), std::max(0.0, s.width - left - 1)};
    return result;
}
} // namespace

platform::ResizableImage UIImageFit::resizeImage(const std::string& name) {
    return resizeImage(platform::Image::named(name));
}

platform::ResizableImage UIImageFit::resizeImage(const std::shared_ptr<platform::Image>& image) {
    if (!image) return {};
    return stretchable(image, image->size().width * 0.5, image->size().height * 0.5);
}

platform::ResizableImage UIImageFit::resizedImage(const std::string& name, double xPos, double yPos) {
    auto image = platform::Image::named(name);
    if (!image) return {};
    return stretchable(image, image->size().width * xPos, image->size().height * yPos);
}

} // namespace vuvar
