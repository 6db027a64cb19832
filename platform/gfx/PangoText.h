#pragma once
// Internal to platform/gfx: drawing text with the very layout TextLayout measures.
#include "platform/gfx/Geometry.h"
#include "platform/gfx/TextStyle.h"

#include <cairo.h>
#include <string_view>

namespace platform::detail {

// Draws the text at the top of rect with the cairo context's current source; style.color is
// left to the caller, who knows the canvas's alpha.
void showText(cairo_t* cr, std::string_view text, const Rect& rect, const TextStyle& style);

} // namespace platform::detail
