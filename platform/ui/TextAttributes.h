#pragma once
// How a bar draws a title: the font and colour given for one state of an item or a bar. Whatever is
// left unset falls back to the bar's own default.
#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"

#include <optional>

namespace platform {

struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> color;
    bool operator==(const TextAttributes&) const = default;
};

} // namespace platform
