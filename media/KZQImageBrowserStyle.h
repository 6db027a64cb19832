#pragma once
// The image browser's four styles (the values callers pass to the launcher).
#include <cstdint>

namespace vuvar {

enum KZQImageBrowserShowAnimationStyle : std::uint64_t {
    // Over a snapshot of the screen, growing out of the tapped thumbnail (the picture grid).
    KZQImageBrowserShowAnimationStyleScale = 0,
    // Over a snapshot of the screen, fading in (no caller in the app).
    KZQImageBrowserShowAnimationStyleFade = 1,
    // Pushed: the asset picker's preview with a choose button per picture.
    KZQImageBrowserShowAnimationStyleChoose = 2,
    // Pushed: the text-with-pictures cell's pictures with a delete button.
    KZQImageBrowserShowAnimationStyleDelete = 3,
};

} // namespace vuvar
