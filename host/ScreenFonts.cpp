/*
 * Warms the text layout's font cache on the run loop, one font per pause: the system font and its
 * bold at ten sizes, twenty fonts in all, each prepared a pause after the one before.
 */
#include "host/ScreenFonts.h"

#include "platform/gfx/TextLayout.h"

#include <cstddef>

namespace vuvar {

namespace {

void prepareFrom(platform::RunLoop& loop, std::size_t next) {
    // Built on the first call and kept, so every step of the chain indexes the same list.
    static const std::vector<platform::Font> fonts = screenFonts();
    if (next >= fonts.size()) return;
    platform::TextLayout::prepareFont(fonts[next]);
    // Each font schedules the next, so the preparing is spread over many loop turns.
    loop.postAfterDetached(kScreenFontPause, [&loop, next] { prepareFrom(loop, next + 1); });
}

} // namespace

std::vector<platform::Font> screenFonts() {
    std::vector<platform::Font> fonts;
    for (const double size : {14, 12, 17, 13, 15, 16, 10, 18, 11, 20}) {
        fonts.push_back(platform::Font::system(size));
        fonts.push_back(platform::Font::boldSystem(size));
    }
    return fonts;
}

void prepareScreenFontsAhead(platform::RunLoop& loop) {
    loop.postAfterDetached(kScreenFontPause, [&loop] { prepareFrom(loop, 0); });
}

} // namespace vuvar
