#include "platform/gfx/LineLayout.h"

#include "platform/gfx/Canvas.h"
#include "platform/gfx/TextLayout.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>

namespace platform {

namespace {

TextStyle oneLine(TextStyle style) {
    style.alignment = TextAlignment::left;
    style.lineBreakMode = LineBreakMode::clip;
    style.numberOfLines = 1;
    style.runs.clear();
    return style;
}

// The rolling hash that picks where pieces end: a "gear" hash, h = 2h + gear[byte], whose top bits
// depend on the last 64 bytes only, so it says the same of a place wherever the piece holding it
// starts. The gear is a fixed random number per byte value (splitmix64 of it).
constexpr std::array<std::uint64_t, 256> kGear = [] {
    std::array<std::uint64_t, 256> gear{};
    for (std::uint64_t i = 0; i < gear.size(); ++i) {
        std::uint64_t z = (i + 1) * 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        gear[i] = z ^ (z >> 31);
    }
    return gear;
}();
constexpr int kHashWindow = 64;
// A place is picked when the hash's top 8 bits are all 0: one place in 256, so a piece is rarely cut
// at its largest size (e^-6 of them).
constexpr std::uint64_t kCutMask = 0xFFull << 56;
// How far past a picked place a place to break a line is looked for: a long word, a link.
constexpr std::size_t kBreakSearch = 256;

// ICU's boundaries of the text: between clusters of characters, and places to break a line.
class Boundaries {
  public:
    explicit Boundaries(std::string_view text) : m_size(text.size()) {
        UErrorCode status = U_ZERO_ERROR;
        utext_openUTF8(&m_text, text.data(), static_cast<std::int64_t>(text.size()), &status);
        auto& [clusters, lines] = iterators();
        if (U_SUCCESS(status) && clusters && lines) {
            clusters->setText(&m_text, status);
            lines->setText(&m_text, status);
        }
        m_ready = U_SUCCESS(status) && clusters && lines;
    }
    ~Boundaries() { utext_close(&m_text); }
    Boundaries(const Boundaries&) = delete;
    Boundaries& operator=(const Boundaries&) = delete;

    bool isCluster(std::size_t at) const {
        return at == 0 || at >= m_size || !m_ready || iterators().first->isBoundary(index(at));
    }
    // The first boundary between clusters after `at`, or the end.
    std::size_t clusterAfter(std::size_t at) const { return after(*iterators().first, at); }
    // The last boundary between clusters before `at`, or the start.
    std::size_t clusterBefore(std::size_t at) const { return before(*iterators().first, at); }
    std::size_t lineBreakAfter(std::size_t at) const { return after(*iterators().second, at); }
    std::size_t lineBreakBefore(std::size_t at) const { return before(*iterators().second, at); }

  private:
    using Iterators = std::pair<std::unique_ptr<icu::BreakIterator>, std::unique_ptr<icu::BreakIterator>>;
    // Made once per thread: making one reads ICU's rules.
    static Iterators& iterators() {
        thread_local Iterators made = [] {
            UErrorCode status = U_ZERO_ERROR;
            Iterators its{icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status),
                          icu::BreakIterator::createLineInstance(icu::Locale("zh"), status)};
            if (U_FAILURE(status)) its = {};
            return its;
        }();
        return made;
    }
    static std::int32_t index(std::size_t at) { return static_cast<std::int32_t>(at); }
    std::size_t after(icu::BreakIterator& it, std::size_t at) const {
        if (at >= m_size) return m_size;
        const std::int32_t next = m_ready ? it.following(index(at)) : icu::BreakIterator::DONE;
        return next == icu::BreakIterator::DONE ? m_size : static_cast<std::size_t>(next);
    }
    std::size_t before(icu::BreakIterator& it, std::size_t at) const {
        if (at == 0) return 0;
        const std::int32_t previous = m_ready ? it.preceding(index(std::min(at, m_size))) : 0;
        return previous == icu::BreakIterator::DONE ? 0 : static_cast<std::size_t>(previous);
    }

    UText m_text = UTEXT_INITIALIZER;
    std::size_t m_size = 0;
    bool m_ready = false;
};

// The first character boundary at or after `at` (past a UTF-8 sequence's continuation bytes).
std::size_t characterAt(std::string_view text, std::size_t at) {
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
        ++at;
    return at;
}

// Where the piece starting at `start` ends (see LineLayout.h).
std::size_t pieceEnd(std::string_view text, const Boundaries& boundaries, std::size_t start) {
    const std::size_t largest = std::min(text.size(), start + LineLayout::pieceBytes);
    const std::size_t smallest = start + LineLayout::minPieceBytes;
    std::uint64_t hash = 0;
    for (std::size_t at = smallest > kHashWindow ? smallest - kHashWindow : 0; at < largest; ++at) {
        hash = (hash << 1) + kGear[static_cast<unsigned char>(text[at])];
        if (at + 1 < smallest || (hash & kCutMask) != 0) continue;
        // Picked: the cut just after this byte, moved on to the first place to break a line near it,
        // else to the end of the cluster it falls in.
        const std::size_t picked = at + 1;
        std::size_t end = boundaries.lineBreakAfter(picked - 1);
        if (end > picked + kBreakSearch || !boundaries.isCluster(end))
            end = boundaries.clusterAfter(picked - 1);
        if (end <= largest) return end;
        break;
    }
    if (text.size() - start <= LineLayout::pieceBytes) return text.size();
    // No place picked within the largest piece: the last place to break a line in it, else the last
    // boundary between clusters.
    const std::size_t lineBreak = boundaries.lineBreakBefore(largest + 1);
    if (lineBreak >= smallest && boundaries.isCluster(lineBreak)) return lineBreak;
    const std::size_t cluster = boundaries.clusterBefore(largest + 1);
    if (cluster > start) return cluster;
    // One cluster longer than the largest piece: whole, unless longer than a layout takes.
    const std::size_t end = boundaries.clusterAfter(start);
    return end - start <= TextLayout::maxLayoutBytes ? end
                                                     : characterAt(text, start + TextLayout::maxLayoutBytes);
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
    const Boundaries boundaries(text);
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = pieceEnd(text, boundaries, start);
        const std::string_view piece = text.substr(start, end - start);
        auto known = m_widths.find(piece);
        if (known == m_widths.end()) {
            known = m_widths.emplace(std::string(piece), TextLayout::measureText(piece, style, {0, 0}).width)
                        .first;
            ++m_measured;
        }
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
