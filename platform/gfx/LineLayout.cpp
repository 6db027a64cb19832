#include "platform/gfx/LineLayout.h"

#include "platform/gfx/Canvas.h"
#include "platform/gfx/TextLayout.h"

#include <algorithm>

namespace platform {

namespace {

TextStyle oneLine(TextStyle style) {
    style.alignment = TextAlignment::left;
    style.lineBreakMode = LineBreakMode::clip;
    style.numberOfLines = 1;
    style.runs.clear();
    return style;
}

// Where the piece starting at `start` ends: after the last space of its second half, else before the
// character the byte bound falls in.
std::size_t pieceEnd(std::string_view text, std::size_t start) {
    if (text.size() - start <= LineLayout::pieceBytes) return text.size();
    std::size_t end = start + LineLayout::pieceBytes;
    const std::size_t space = text.rfind(' ', end - 1);
    if (space != std::string_view::npos && space >= start + LineLayout::pieceBytes / 2) return space + 1;
    while (end > start + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return end;
}

} // namespace

void LineLayout::update(std::string_view text, const TextStyle& givenStyle) {
    const TextStyle style = oneLine(givenStyle);
    const bool sameMeasure = style.font == m_style.font;
    m_style = style;
    if (sameMeasure && text == m_text && !m_pieces.empty()) return;
    if (!sameMeasure) m_widths.clear();
    m_text.assign(text);
    m_pieces.clear();
    m_width = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = pieceEnd(text, start);
        const std::string_view piece = text.substr(start, end - start);
        auto known = m_widths.find(piece);
        if (known == m_widths.end())
            known = m_widths.emplace(std::string(piece), TextLayout::measureText(piece, style, {0, 0}).width)
                        .first;
        m_pieces.push_back({start, piece.size(), m_width, known->second});
        m_width += known->second;
        start = end;
    }
    // Widths of pieces no longer in the text go once they are as many as those in it.
    if (m_widths.size() > 2 * m_pieces.size() + 16) {
        decltype(m_widths) kept;
        for (const Piece& piece : m_pieces)
            if (auto known = m_widths.find(pieceText(piece)); known != m_widths.end()) kept.insert(*known);
        m_widths = std::move(kept);
    }
}

std::string_view LineLayout::pieceText(const Piece& piece) const {
    return std::string_view(m_text).substr(piece.start, piece.length);
}

const LineLayout::Piece& LineLayout::pieceAt(std::size_t offset) const {
    auto after = std::upper_bound(m_pieces.begin(), m_pieces.end(), offset,
                                  [](std::size_t at, const Piece& piece) { return at < piece.start; });
    return after == m_pieces.begin() ? m_pieces.front() : *(after - 1);
}

double LineLayout::xAt(std::size_t offset) const {
    if (m_pieces.empty()) return 0;
    const Piece& piece = pieceAt(std::min(offset, m_text.size()));
    const std::size_t inPiece = std::min(offset - std::min(offset, piece.start), piece.length);
    return piece.x + TextLayout::caretRect(pieceText(piece), m_style, {0, 0}, inPiece).x;
}

std::size_t LineLayout::offsetAt(double x) const {
    if (m_pieces.empty()) return 0;
    auto right = std::upper_bound(m_pieces.begin(), m_pieces.end(), x,
                                  [](double at, const Piece& piece) { return at < piece.x; });
    const Piece& piece = right == m_pieces.begin() ? m_pieces.front() : *(right - 1);
    const double middle = TextLayout::lineHeight(m_style.font) / 2;
    return piece.start + TextLayout::offsetAtPoint(pieceText(piece), m_style, {0, 0}, {x - piece.x, middle});
}

void LineLayout::draw(Canvas& canvas, const Rect& line) const {
    // A glyph's ink may stand out of its box a little either side.
    const double margin = line.height;
    for (const Piece& piece : m_pieces) {
        const Rect rect{line.x + piece.x, line.y, piece.width, line.height};
        if (!canvas.mayShow({rect.x - margin, rect.y, rect.width + 2 * margin, rect.height})) continue;
        canvas.drawText(pieceText(piece), {rect.x, rect.y, rect.width + margin, rect.height}, m_style);
    }
}

} // namespace platform
