#pragma once
// What tests may see of the layouts of edited text (ParagraphLayout, LineLayout) beyond their
// contract: the work an edit costs.
#include "platform/gfx/LineLayout.h"
#include "platform/gfx/ParagraphLayout.h"

#include <cstddef>
#include <vector>

namespace platform {

class ParagraphLayoutTestApi {
  public:
    // How many pieces the layout has measured so far.
    static std::size_t measuredPieces(const ParagraphLayout& layout) { return layout.m_measured; }
    static std::size_t measuredPieces(const LineLayout& line) { return line.m_measured; }
    // How many pieces the line is laid out in, and where each starts.
    static std::size_t pieceCount(const LineLayout& line) { return line.m_pieces.size(); }
    static std::vector<std::size_t> pieceStarts(const LineLayout& line) {
        std::vector<std::size_t> starts;
        for (const auto& piece : line.m_pieces)
            starts.push_back(piece.start);
        return starts;
    }
};

} // namespace platform
