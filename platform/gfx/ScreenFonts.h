#pragma once
// The fonts the app's screens set their text in, readied on the main thread once the window shows
// its first picture.
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/Font.h"

#include <vector>

namespace platform {

// The sizes and weights of nearly all the screens' text.
std::vector<Font> screenFonts();

// The pause between two fonts: a frame's drawing gets its turn in between.
constexpr Duration kScreenFontPause{0.005};

// Readies screenFonts() for the loop's thread, one font per turn of the loop, kScreenFontPause apart
// and starting after one pause: a screen's first picture then finds its fonts matched, and neither
// the launch nor a tap waits for more than one of them.
void prepareScreenFontsAhead(RunLoop& loop);

} // namespace platform
