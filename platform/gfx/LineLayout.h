#pragma once
// One edited line longer than a layout takes (a field's text past TextLayout's bound), laid out in
// pieces side by side from the left, so that all of it shows and an edit costs about what the piece
// it falls in costs. Each piece ends after a space where one is near its end (else between two
// characters), so the pieces after an edit are mostly the very pieces they were, and a piece's width
// is kept by its text. Main thread only (through the layout cache of the thread that draws).
#include "platform/foundation/Strings.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/TextStyle.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class Canvas;

class LineLayout {
  public:
    // The longest piece laid out at once, in bytes.
    static constexpr std::size_t pieceBytes = 2048;

    // Lays the text out on one line, left-aligned and never wrapped (the style's font and runs).
    void update(std::string_view text, const TextStyle& style);
    double width() const { return m_width; }
    // Where the caret stands before the byte `offset`, from the line's start.
    double xAt(std::size_t offset) const;
    // The byte offset of the character boundary nearest to x (from the line's start).
    std::size_t offsetAt(double x) const;
    // Draws the pieces that can show through the canvas's clip, the line's start at line.x.
    void draw(Canvas& canvas, const Rect& line) const;

  private:
    friend class ParagraphLayoutTestApi;
    struct Piece {
        std::size_t start = 0;
        std::size_t length = 0;
        double x = 0;
        double width = 0;
    };
    std::string_view pieceText(const Piece& piece) const;
    const Piece& pieceAt(std::size_t offset) const;

    std::string m_text;
    TextStyle m_style;
    std::vector<Piece> m_pieces;
    double m_width = 0;
    std::unordered_map<std::string, double, TextHash, std::equal_to<>> m_widths;
};

} // namespace platform
