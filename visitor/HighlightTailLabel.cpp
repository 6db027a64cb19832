/*
 * Draws a label whose text after a given character is in a second colour. setText stores the text,
 * converts the character index to a byte offset once, and keeps the colour; draw splits the text
 * there, drawing the head in the label's style and the tail right after the head's measured width.
 * setPlainText clears both values, so draw falls back to plain Label drawing.
 */
#include "visitor/HighlightTailLabel.h"

#include "platform/foundation/Lifetime.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/TextLayout.h"

#include <algorithm>

namespace vuvar {

namespace {

// The byte offset of the character at that index in UTF-8 text; none past its end.
std::optional<std::size_t> byteOfCharacter(const std::string& text, std::size_t index) {
    std::size_t characters = 0;
    for (std::size_t byte = 0; byte < text.size(); ++byte) {
        // UTF-8 continuation bytes (10xxxxxx) are skipped, so only the first byte of each
        // character is counted. Example: "授权方式:当天" with index 5 gives byte 13, after four 3-byte
        // characters and a 1-byte colon.
        if ((static_cast<unsigned char>(text[byte]) & 0xC0) == 0x80) continue;
        if (characters++ == index) return byte;
    }
    // An index at or past the character count yields no offset, and the label then draws plainly.
    return std::nullopt;
}

} // namespace

std::shared_ptr<HighlightTailLabel> HighlightTailLabel::create() {
    return platform::make<HighlightTailLabel>();
}

void HighlightTailLabel::setText(const std::string& text, std::size_t from, platform::Color tailColor) {
    platform::Label::setText(text);
    m_tailByte = byteOfCharacter(text, from);
    m_tailColor = tailColor;
}

void HighlightTailLabel::setPlainText(const std::string& text) {
    platform::Label::setText(text);
    m_tailByte.reset();
    m_tailColor.reset();
}

void HighlightTailLabel::draw(platform::Canvas& canvas, const platform::Rect& rect) {
    if (!m_tailByte || !m_tailColor) {
        platform::Label::draw(canvas, rect);
        return;
    }
    const std::string head = text().substr(0, *m_tailByte), tail = text().substr(*m_tailByte);
    auto style = textStyle();
    // Left alignment is forced because the tail is placed by the head's width; a centred label is
    // therefore drawn left-aligned on this path.
    style.alignment = platform::TextAlignment::left;
    const auto r = textRectForBounds(rect);
    const double headWidth =
        platform::TextLayout::measureText(head, style.font,
                                          {platform::TextLayout::unbounded, platform::TextLayout::unbounded})
            .width;
    canvas.drawText(head, r, style);
    style.color = *m_tailColor;
    // The tail's width is clamped at 0 when the head already fills the text rectangle.
    canvas.drawText(tail, {r.x + headWidth, r.y, std::max(0.0, r.width - headWidth), r.height}, style);
}

} // namespace vuvar
