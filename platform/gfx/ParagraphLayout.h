#pragma once
// An edited text of any number of lines laid out a paragraph at a time, so that all of it shows and
// an edit costs about what one paragraph costs. TextLayout sees only a text's beginning (a text from
// a server may be of any length); what a person types into a view is theirs to see whole.
//
// Each paragraph (the text between two line breaks) is measured on its own, as pango lays out
// paragraphs anyway, and its measure is kept by its text: when the text changes, only paragraphs
// not seen before are measured again, and what is drawn, where the caret stands and what a point
// falls on are worked out in the one paragraph concerned. A paragraph longer than a layout takes is
// measured in pieces, each beginning where a line of the one before would begin. Main thread only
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

class ParagraphLayout {
  public:
    // The longest piece of a paragraph laid out at once, in bytes: well within a layout's bound.
    static constexpr std::size_t pieceBytes = 4 * 1024;

    // Lays the text out within the width as the style says (its line limit and line breaking are
    // not used: every line shows, wrapped at words). Measures only what it has not measured before
    // with this style and width.
    void update(std::string_view text, const TextStyle& style, double width);

    // The widest line by the height of all the lines; 0 x 0 for an empty text.
    Size size() const { return m_size; }

    // As TextLayout::caretRect and offsetAtPoint, for all of the text.
    Rect caretRect(std::size_t offset) const;
    std::size_t offsetAtPoint(Point point) const;
    // Draws the pieces that can show through the canvas's clip, with the text's top left at origin.
    void draw(Canvas& canvas, Point origin) const;

  private:
    friend class ParagraphLayoutTestApi;
    struct Piece {
        std::size_t length = 0;
        Size size;
    };
    struct Block {
        std::size_t start = 0;
        std::size_t length = 0;
        double top = 0;
        Size size;
    };

    // The pieces of one paragraph, measured.
    std::vector<Piece> measure(std::string_view paragraph, const TextStyle& style);
    // The style for the block's text: the runs that fall in it, counted from its start.
    TextStyle blockStyle(const Block& block) const;
    std::string_view blockText(const Block& block) const;
    // The block holding the byte offset (a line break's offset is its line's end).
    const Block& blockAt(std::size_t offset) const;

    std::string m_text;
    TextStyle m_style;
    double m_width = 0;
    std::vector<Block> m_blocks;
    Size m_size;
    // Paragraphs measured with this style and width, by their text (not kept for a text with runs,
    // whose measure depends on where a paragraph stands).
    std::unordered_map<std::string, std::vector<Piece>, TextHash, std::equal_to<>> m_measures;
    std::size_t m_measured = 0;
};

} // namespace platform
