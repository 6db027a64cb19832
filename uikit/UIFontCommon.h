#pragma once
// The app's font roles, all the system font at regular weight.
#include "platform/gfx/Font.h"

namespace vuvar {

class UIFontCommon {
  public:
    static platform::Font fontForTextTitleFont();   // 15 points
    static platform::Font fontForTextContentFont(); // 14 points
    static platform::Font fontForTextTipsFont();    // 12 points
    static platform::Font fontForSize(double size);
};

} // namespace vuvar
