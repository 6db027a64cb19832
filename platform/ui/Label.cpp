/*
 * Keeps a label's text and TextStyle and turns them, through TextLayout, into a size and a drawn
 * rectangle. sizeThatFits and textRectForBounds measure with the same font, line count and break
 * mode that draw then hands to the canvas. textStyle works out the colour at draw time from the
 * highlighted and enabled flags instead of storing it.
 */
#include "platform/ui/Label.h"

#include "platform/gfx/TextLayout.h"

#include <cmath>

namespace platform {

std::shared_ptr<Label> Label::create(const Rect& frame) {
    return platform::make<Label>(frame);
}

// Font and text are set before sizeToFit so that the measurement uses both.
std::shared_ptr<Label> Label::create(const std::string& text, const Font& font) {
    auto label = platform::make<Label>();
    label->setFont(font);
    label->setText(text);
    label->sizeToFit();
    return label;
}

// Labels start transparent and ignore touches. The default is one line of 17-point system text,
// truncated at the tail.
Label::Label(CreateKey key, const Rect& frame) : View(key, frame) {
    setUserInteractionEnabled(false);
    setOpaque(false);
    m_style.font = Font::system(17);
    m_style.numberOfLines = 1;
    m_style.lineBreakMode = LineBreakMode::truncateTail;
}

void Label::setText(const std::string& text, std::vector<TextRun> runs) {
    // The runs are stored even when the string is unchanged; only a changed string schedules
    // layout, here and in the superview.
    m_style.runs = std::move(runs);
    if (m_text == text) return;
    m_text = text;
    setNeedsLayout();
    // Whoever placed the label may want to place it again for the new text.
    if (View* parent = superviewPtr()) parent->setNeedsLayout();
}

void Label::setText(const std::string& text) {
    setText(text, {});
}

void Label::setFont(const Font& font) {
    m_style.font = font;
}

void Label::setNumberOfLines(int n) {
    // A negative count is stored as 0, meaning as many lines as the text needs.
    m_style.numberOfLines = n < 0 ? 0 : n;
}

void Label::setLineBreakMode(LineBreakMode m) {
    m_style.lineBreakMode = m;
}

TextStyle Label::textStyle() const {
    TextStyle style = m_style;
    if (m_highlighted && m_highlightedColor) style.color = *m_highlightedColor;
    // A disabled label draws at 44% of its colour's alpha, so an opaque colour becomes alpha 0.44.
    // The highlighted colour is chosen first, so it is dimmed too.
    if (!m_enabled) style.color = style.color.withAlpha(style.color.a * 0.44);
    return style;
}

Size Label::sizeThatFits(Size size) const {
    // An empty text measures 0 x 0.
    if (m_text.empty()) return {0, 0};
    // The wrap width is the given width, else preferredMaxLayoutWidth, else none. For example,
    // size {0, 100} with a preferred width of 200 wraps at 200.
    double width =
        size.width > 0 ? size.width : (m_preferredMaxLayoutWidth > 0 ? m_preferredMaxLayoutWidth : 0);
    Size max{width > 0 ? width : TextLayout::unbounded,
             size.height > 0 ? size.height : TextLayout::unbounded};
    // A one-line label's size is its whole line, whatever room it has now (as on the phone).
    if (m_style.numberOfLines == 1) max = {TextLayout::unbounded, TextLayout::unbounded};
    Size s = TextLayout::measureText(m_text, m_style.font, max, m_style.lineBreakMode, m_style.numberOfLines);
    // Rounded up to whole points, so a frame of this size is never smaller than the measured text.
    return {std::ceil(s.width), std::ceil(s.height)};
}

Rect Label::textRectForBounds(const Rect& b) const {
    // A bound of 0 or less becomes 0.01, which keeps a non-positive size out of the measurement.
    Size s = TextLayout::measureText(m_text, m_style.font,
                                     {b.width > 0 ? b.width : 0.01, b.height > 0 ? b.height : 0.01},
                                     m_style.lineBreakMode, m_style.numberOfLines);
    // The height is the measured height, capped at the bounds unless they are shorter than one
    // line. Bounds 40 high with text 20 high give h = 20 at y + 10, so the text is centred. Bounds
    // 10 high with a 20-point line give h = 20 at y - 5, so the text overflows evenly above and
    // below.
    double h = std::min(s.height, std::max(b.height, TextLayout::lineHeight(m_style.font)));
    return {b.x, b.y + (b.height - h) / 2, b.width, h};
}

void Label::draw(Canvas& canvas, const Rect& rect) {
    // Nothing is drawn for an empty text or a rect with no width.
    if (m_text.empty() || rect.width <= 0) return;
    Rect r = textRectForBounds(rect);
    canvas.drawText(m_text, r, textStyle());
}

} // namespace platform
