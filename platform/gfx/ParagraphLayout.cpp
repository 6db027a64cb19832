#include "platform/gfx/ParagraphLayout.h"

#include "platform/gfx/Canvas.h"
#include "platform/gfx/LaidOutText.h"
#include "platform/gfx/TextLayout.h"

#include <algorithm>
#include <utility>

namespace platform {

namespace {

// Back to the start of the character `end` falls in (UTF-8 continuation bytes are 10xxxxxx).
std::size_t characterStart(std::string_view text, std::size_t end) {
    while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return end;
}

TextStyle wrapping(TextStyle style) {
    style.lineBreakMode = LineBreakMode::wordWrap;
    style.numberOfLines = 0;
    return style;
}

// The style for bytes [start, end) of the text: the runs that fall in them, counted from start.
TextStyle within(const TextStyle& style, std::size_t start, std::size_t end) {
    TextStyle own = style;
    if (style.runs.empty()) return own;
    own.runs.clear();
    for (const TextRun& run : style.runs) {
        const std::size_t from = std::max(run.start, start), to = std::min(run.start + run.length, end);
        if (from >= to) continue;
        TextRun shifted = run;
        shifted.start = from - start;
        shifted.length = to - from;
        own.runs.push_back(shifted);
    }
    return own;
}

} // namespace

std::vector<ParagraphLayout::Piece> ParagraphLayout::measure(std::string_view paragraph,
                                                             const TextStyle& style) {
    std::vector<Piece> pieces;
    const Size bound{m_width, 0};
    if (paragraph.empty()) {
        // An empty paragraph is still a line.
        pieces.push_back({0, {0, TextLayout::lineHeight(style.font)}});
        return pieces;
    }
    std::size_t at = 0;
    while (at < paragraph.size()) {
        std::string_view rest = paragraph.substr(at);
        const TextStyle own = within(style, at, paragraph.size());
        if (rest.size() > pieceBytes) {
            // The piece ends where the last line of what a layout takes begins, so that the next
            // piece's lines are the very lines the whole paragraph would have.
            std::string_view window = rest.substr(0, characterStart(rest, pieceBytes));
            const Size size = detail::layOut(window, own, bound)->size;
            const std::size_t lastLine =
                TextLayout::offsetAtPoint(window, own, bound, {0, std::max(0.0, size.height - 1)});
            rest = window.substr(0, lastLine > 0 ? lastLine : window.size());
        }
        // Measured as drawn, the runs' sizes included.
        pieces.push_back({rest.size(), detail::layOut(rest, own, bound)->size});
        ++m_measured;
        at += rest.size();
    }
    return pieces;
}

void ParagraphLayout::update(std::string_view text, const TextStyle& givenStyle, double width) {
    const TextStyle style = wrapping(givenStyle);
    const bool sameRuns = std::equal(style.runs.begin(), style.runs.end(), m_style.runs.begin(),
                                     m_style.runs.end(), [](const TextRun& a, const TextRun& b) {
                                         return a.start == b.start && a.length == b.length &&
                                                a.color == b.color && a.fontSize == b.fontSize;
                                     });
    const bool sameMeasure =
        width == m_width && style.font == m_style.font && style.alignment == m_style.alignment && sameRuns;
    // A view asks for its layout many times a frame: the same text is laid out already.
    const bool same = sameMeasure && text == m_text;
    m_style = style;
    if (same) return;
    if (!sameMeasure || !style.runs.empty()) m_measures.clear();
    m_width = width;
    m_text.assign(text);
    m_blocks.clear();
    m_size = {};
    if (text.empty()) return;

    const bool keeps = style.runs.empty();
    std::size_t paragraphs = 0;
    std::vector<Piece> own;
    double top = 0;
    std::size_t start = 0;
    for (;;) {
        const std::size_t lineBreak = text.find('\n', start);
        const std::size_t end = lineBreak == std::string_view::npos ? text.size() : lineBreak;
        // "\r\n" is one line break, as pango takes it.
        const std::size_t contentEnd =
            end > start && lineBreak != std::string_view::npos && text[end - 1] == '\r' ? end - 1 : end;
        const std::string_view paragraph = text.substr(start, contentEnd - start);
        ++paragraphs;
        const std::vector<Piece>* found = nullptr;
        if (keeps) {
            auto known = m_measures.find(paragraph);
            if (known == m_measures.end())
                known = m_measures.emplace(std::string(paragraph), measure(paragraph, style)).first;
            found = &known->second;
        } else {
            own = measure(paragraph, within(style, start, contentEnd));
            found = &own;
        }
        const std::vector<Piece>& pieces = *found;
        std::size_t pieceStart = start;
        for (const Piece& piece : pieces) {
            m_blocks.push_back({pieceStart, piece.length, top, piece.size});
            top += piece.size.height;
            m_size.width = std::max(m_size.width, piece.size.width);
            pieceStart += piece.length;
        }
        if (lineBreak == std::string_view::npos) break;
        start = lineBreak + 1;
    }
    m_size.height = top;
    // Paragraphs no longer in the text go once they are as many as those in it.
    if (m_measures.size() > 2 * paragraphs + 64) {
        decltype(m_measures) kept;
        for (const Block& block : m_blocks) {
            const std::size_t lineBreak = m_text.find('\n', block.start);
            std::string_view paragraph = std::string_view(m_text).substr(
                block.start, (lineBreak == std::string::npos ? m_text.size() : lineBreak) - block.start);
            if (paragraph.ends_with('\r')) paragraph.remove_suffix(1);
            if (auto known = m_measures.find(paragraph); known != m_measures.end()) kept.insert(*known);
        }
        m_measures = std::move(kept);
    }
}

std::string_view ParagraphLayout::blockText(const Block& block) const {
    return std::string_view(m_text).substr(block.start, block.length);
}

TextStyle ParagraphLayout::blockStyle(const Block& block) const {
    return within(m_style, block.start, block.start + block.length);
}

const ParagraphLayout::Block& ParagraphLayout::blockAt(std::size_t offset) const {
    auto after = std::upper_bound(m_blocks.begin(), m_blocks.end(), offset,
                                  [](std::size_t at, const Block& block) { return at < block.start; });
    return after == m_blocks.begin() ? m_blocks.front() : *(after - 1);
}

Rect ParagraphLayout::caretRect(std::size_t offset) const {
    if (m_blocks.empty()) return TextLayout::caretRect({}, m_style, {m_width, 0}, 0);
    const Block& block = blockAt(std::min(offset, m_text.size()));
    const std::size_t inBlock = std::min(offset - std::min(offset, block.start), block.length);
    Rect at = TextLayout::caretRect(blockText(block), blockStyle(block), {m_width, 0}, inBlock);
    if (block.length == 0) at.height = block.size.height;
    at.y += block.top;
    return at;
}

std::size_t ParagraphLayout::offsetAtPoint(Point point) const {
    if (m_blocks.empty()) return 0;
    // Below the last line is after the text, whatever the x.
    if (point.y >= m_size.height) return m_text.size();
    auto below = std::upper_bound(m_blocks.begin(), m_blocks.end(), point.y,
                                  [](double y, const Block& block) { return y < block.top; });
    const Block& block = below == m_blocks.begin() ? m_blocks.front() : *(below - 1);
    if (block.length == 0) return block.start;
    // A piece that goes on in the next one is asked with the next one after it: the end of its last
    // line is then where the whole paragraph's line ends (before the space or the character it
    // wrapped at).
    const std::size_t end = block.start + block.length;
    const bool continues = &block != &m_blocks.back() && (&block + 1)->start == end;
    const std::size_t length = continues ? block.length + (&block + 1)->length : block.length;
    const std::size_t at =
        block.start +
        TextLayout::offsetAtPoint(std::string_view(m_text).substr(block.start, length),
                                  within(m_style, block.start, block.start + length), {m_width, 0},
                                  {point.x, std::min(point.y - block.top, block.size.height - 0.5)});
    return std::min(at, end);
}

void ParagraphLayout::draw(Canvas& canvas, Point origin) const {
    // The pieces are in order from the top: those above what shows are passed over, and drawing
    // stops at the first below it. A line's ink may stand out of its box (accents), so a line's height either
    // side still counts.
    const double margin = TextLayout::lineHeight(m_style.font);
    bool shown = false;
    for (const Block& block : m_blocks) {
        const Rect rect{origin.x, origin.y + block.top, m_width, block.size.height + 1};
        if (!canvas.mayShow({rect.x, rect.y - margin, rect.width, rect.height + 2 * margin})) {
            if (shown) break;
            continue;
        }
        shown = true;
        if (block.length > 0) canvas.drawText(blockText(block), rect, blockStyle(block));
    }
}

} // namespace platform
