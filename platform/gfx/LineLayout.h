#pragma once
// One edited line longer than a layout takes (a field's text past TextLayout's bound), laid out in
// pieces side by side from the left, so that all of it shows and an edit costs about what the piece
// it falls in costs. Where a piece ends is decided by the text around the cut, not by where the
// line starts: a hash of the bytes just before a place picks it (one place in some hundreds), and
// the piece ends at the first place to break a line at or after it (else the first boundary between
// two clusters of characters), within a smallest and a largest piece. So the pieces before and after
// an edit are cut where they were cut before it, even in Chinese, which has no spaces, and a piece's
// width is kept by its text. No cut falls inside a cluster of characters (an emoji and its
// modifiers, a letter and its marks), save in one longer than a layout takes. Main thread only
// (through the layout cache of the thread that draws).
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
    // The longest piece laid out at once, in bytes (unless one cluster of characters is longer),
    // and the shortest one a hash may end.
    static constexpr std::size_t pieceBytes = 2048;
    static constexpr std::size_t minPieceBytes = 512;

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
    std::size_t m_measured = 0; // pieces measured so far (for tests)
};

} // namespace platform
