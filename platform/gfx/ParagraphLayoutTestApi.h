#pragma once
// What tests may see of the layouts of edited text (ParagraphLayout, LineLayout) beyond their
// contract: the work an edit costs.
#include "platform/gfx/LineLayout.h"
#include "platform/gfx/ParagraphLayout.h"

#include <cstddef>

namespace platform {

class ParagraphLayoutTestApi {
  public:
    // How many pieces the layout has measured so far.
    static std::size_t measuredPieces(const ParagraphLayout& layout) { return layout.m_measured; }
    // How many pieces the line is laid out in.
    static std::size_t pieceCount(const LineLayout& line) { return line.m_pieces.size(); }
};

} // namespace platform
