/*
 * Readies the screen fonts one per loop turn: prepareScreenFontsAhead posts prepareFrom for index
 * 0, and each call prepares one font, then posts itself for the next index a pause later, stopping
 * past the list's end.
 */
#include "platform/gfx/ScreenFonts.h"

#include "platform/gfx/TextLayout.h"

#include <cstddef>

namespace platform {

namespace {

void prepareFrom(RunLoop& loop, std::size_t next) {
    // Built once, on the first call, and shared by every later step of the chain.
    static const std::vector<Font> fonts = screenFonts();
    if (next >= fonts.size()) return;
    TextLayout::prepareFont(fonts[next]);
    // The loop is captured by reference, so it must outlive the whole chain.
    loop.postAfterDetached(kScreenFontPause, [&loop, next] { prepareFrom(loop, next + 1); });
}

} // namespace

std::vector<Font> screenFonts() {
    std::vector<Font> fonts;
    for (const double size : {14, 12, 17, 13, 15, 16, 10, 18, 11, 20}) {
        fonts.push_back(Font::system(size));
        fonts.push_back(Font::boldSystem(size));
    }
    return fonts;
}

void prepareScreenFontsAhead(RunLoop& loop) {
    loop.postAfterDetached(kScreenFontPause, [&loop] { prepareFrom(loop, 0); });
}

} // namespace platform
