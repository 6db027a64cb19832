#pragma once
// Long texts written into a view, and whether what a part of the window shows has letters in it.
#include "platform/gfx/Image.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"

#include <cstddef>
#include <string>

namespace support {

// `count` lines "line N" filled up with letters to `bytes` bytes each (its line break included).
inline std::string filledLines(int count, std::size_t bytes) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        std::string line = "line " + std::to_string(i) + " ";
        while (line.size() < bytes - 1)
            line += char('a' + line.size() % 26);
        text += line + (i < count ? "\n" : "");
    }
    return text;
}

// The piece `times` over.
inline std::string repeatedText(const std::string& piece, std::size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// How many pixels of a part of the window (window coordinates) are dark, as letters are.
inline int inkIn(platform::Window& window, const platform::Rect& part) {
    auto image = platform::Renderer::render(window);
    const double s = image->scale();
    int ink = 0;
    for (int y = int(part.y * s); y < int(part.maxY() * s); ++y)
        for (int x = int(part.x * s); x < int(part.maxX() * s); ++x)
            if (const platform::Color c = image->pixel(x, y); c.r + c.g + c.b < 1.5) ++ink;
    return ink;
}

} // namespace support
