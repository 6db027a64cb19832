/*
 * Maps each text role to the platform's system font at a fixed size, all through fontForSize.
 */
#include "uikit/UIFontCommon.h"

namespace vuvar {

platform::Font UIFontCommon::fontForTextTitleFont() {
    return fontForSize(15);
}
platform::Font UIFontCommon::fontForTextContentFont() {
    return fontForSize(14);
}
platform::Font UIFontCommon::fontForTextTipsFont() {
    return fontForSize(12);
}
platform::Font UIFontCommon::fontForSize(double size) {
    return platform::Font::system(size);
}

} // namespace vuvar
