#pragma once
// Bars draw their pictures as templates unless told to keep the pictures' own colours: the
// picture's shape filled with the bar's colour for the state.
#include "platform/gfx/Color.h"
#include "platform/gfx/Image.h"

#include <memory>

namespace platform {

// The picture's alpha filled with one colour; nullptr for no picture.
std::shared_ptr<Image> tintedImage(const std::shared_ptr<Image>& image, Color color);

} // namespace platform
