#pragma once
// How a piece of text is set when drawn into a rectangle.
#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"

namespace platform {

enum class TextAlignment { left, center, right, justified };

// Lines are broken at words (falling back to characters for a word longer than the line) in
// every mode but charWrap. The truncating modes put "…" into the last line that fits; clip just
// cuts the text at the edge.
enum class LineBreakMode { wordWrap, charWrap, clip, truncateHead, truncateTail, truncateMiddle };

struct TextStyle {
    Font font;
    Color color = Color::black();
    TextAlignment alignment = TextAlignment::left;
    LineBreakMode lineBreakMode = LineBreakMode::truncateTail;
    int numberOfLines = 1; // 0: as many as the text needs
};

} // namespace platform
