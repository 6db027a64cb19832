#pragma once
// How a piece of text is set when drawn into a rectangle.
#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace platform {

enum class TextAlignment { left, center, right, justified };

// Lines are broken at words (falling back to characters for a word longer than the line) in
// every mode but charWrap. The truncating modes put "…" into the last line that fits; clip just
// cuts the text at the edge.
enum class LineBreakMode { wordWrap, charWrap, clip, truncateHead, truncateTail, truncateMiddle };

// A part of the text set apart from the rest: bytes [start, start + length) of the UTF-8 text in
// another colour or font size (a name in the accent colour, a time in a smaller size).
struct TextRun {
    std::size_t start = 0;
    std::size_t length = 0;
    std::optional<Color> color;
    std::optional<double> fontSize;
};

struct TextStyle {
    Font font;
    Color color = Color::black();
    TextAlignment alignment = TextAlignment::left;
    LineBreakMode lineBreakMode = LineBreakMode::truncateTail;
    int numberOfLines = 1; // 0: as many as the text needs
    std::vector<TextRun> runs;
};

} // namespace platform
