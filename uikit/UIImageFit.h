#pragma once
// Stretchable pictures: caps that keep their size around a middle that stretches.
#include "platform/ui/ResizableImage.h"

#include <memory>
#include <string>

namespace vuvar {

class UIImageFit {
  public:
    // The named picture stretchable around its centre; no picture when there is none by that name.
    static platform::ResizableImage resizeImage(const std::string& name);
    // Left cap half the width, top cap half the height (each cut to a whole number); what lies
    // right of and below the caps' one-point middle keeps its size too.
    static platform::ResizableImage resizeImage(const std::shared_ptr<platform::Image>& image);
    // Left cap = width x xPos, top cap = height x yPos, each cut to a whole number.
    static platform::ResizableImage resizedImage(const std::string& name, double xPos, double yPos);
};

} // namespace vuvar
