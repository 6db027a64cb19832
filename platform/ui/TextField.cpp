/*
 * Implements a one-line text field on top of Control and TextInput. TextInput's editing hooks are
 * passed on to the weak delegate, the control actions and NotificationCenter posts, and
 * first-responder changes set m_editing, clear the text if asked, and show or hide the keyboard.
 * All geometry comes from the bounds: textRectForBounds subtracts the side views, the clear button
 * and the border padding, and lineIn builds the line box that caretRect, locationAtPoint and draw
 * share, updating m_scroll on the way. Secure entry draws one dot per character, so
 * displayedOffset and locationAtPoint convert positions between the text and the dot string.
 */
#include "platform/ui/TextField.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/Keyboard.h"

#include <algorithm>

namespace platform {

namespace {

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx); for example "é!" is the
// bytes C3 A9 21, and A9 is skipped, so the result is 2.
std::size_t characterCount(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

constexpr double kClearButtonSize = 19;
// The caret width is also held back from the text width in lineIn, so a caret after the last
// character stays inside the text rectangle.
constexpr double kCaretWidth = 2;
// What secure entry shows for each character.
constexpr const char* kDot = "\u2022";

} // namespace

std::shared_ptr<TextField> TextField::create(const Rect& frame) {
    return platform::make<TextField>(frame);
}

TextField::TextField(CreateKey key, const Rect& frame) : Control(key, frame) {
    setOpaque(false);
    setContentVerticalAlignment(ControlContentVerticalAlignment::center);
    addGestureRecognizer(makeEditMenuPress());
}

TextField::~TextField() = default;

// setBufferText does not call textDidChange, so no delegate call, action or notification happens
// here; the field only lays out again.
void TextField::setText(const std::string& text) {
    setBufferText(text);
    setNeedsLayout();
}

std::string TextField::displayedText() const {
    if (!m_secure) return text();
    // Secure text gets one dot per code point, not per byte or per UTF-16 unit: "aé" (3 bytes)
    // shows two dots.
    std::string dots;
    for (std::size_t i = characterCount(text()); i > 0; --i)
        dots += kDot;
    return dots;
}

std::size_t TextField::displayedOffset(std::size_t location) const {
    std::size_t byte = byteOffsetOf(location);
    if (!m_secure) return byte;
    // Secure text: the number of characters before the byte times the dot's 3-byte UTF-8 length; a
    // location after two characters maps to byte 6 of the dots.
    return characterCount(std::string_view(text()).substr(0, byte)) * std::string_view(kDot).size();
}

void TextField::setLeftView(std::shared_ptr<View> v) {
    // The old view is taken out of the hierarchy before it is swapped; layoutSubviews then hides
    // and places the new one by its mode.
    if (m_leftView) m_leftView->removeFromSuperview();
    m_leftView = std::move(v);
    if (m_leftView) addSubview(m_leftView);
    setNeedsLayout();
}

void TextField::setRightView(std::shared_ptr<View> v) {
    if (m_rightView) m_rightView->removeFromSuperview();
    m_rightView = std::move(v);
    if (m_rightView) addSubview(m_rightView);
    setNeedsLayout();
}

bool TextField::shows(TextFieldViewMode mode) const {
    switch (mode) {
    case TextFieldViewMode::never:
        return false;
    case TextFieldViewMode::whileEditing:
        return m_editing;
    case TextFieldViewMode::unlessEditing:
        return !m_editing;
    case TextFieldViewMode::always:
        return true;
    }
    // Reached only by enum values outside the four named cases.
    return false;
}

// ---- notifications ----

void TextField::post(const char* name) {
    std::any object;
    // If no shared_ptr owns the field the lock fails, and observers get an empty std::any.
    if (auto self = weak_from_this().lock()) object = std::static_pointer_cast<TextField>(self);
    NotificationCenter::defaultCenter().post(name, object);
}

// ---- editing ----

bool TextField::shouldChangeText(TextRange range, const std::string& replacement) {
    auto d = delegate();
    // A missing or expired delegate allows every change.
    return !d || d->textField_shouldChangeCharactersInRange(*this, range, replacement);
}

void TextField::textDidChange() {
    // Holds a strong reference so the field outlives delegate and action callbacks that might drop
    // its last owner.
    auto keep = weak_from_this().lock();
    setNeedsLayout();
    if (auto d = delegate()) d->textFieldDidChange(*this);
    sendActionsForControlEvents(ControlEventEditingChanged);
    post(kTextDidChangeNotification);
}

void TextField::returnKeyPressed() {
    auto keep = weak_from_this().lock();
    // Commits composing text first, which itself reports a change, so the return handling sees the
    // final text.
    unmarkText();
    if (auto d = delegate()) d->textFieldShouldReturn(*this);
    // As on the phone, a field with an end-on-exit action gives up the keyboard after it.
    if (hasActionsForEvents(ControlEventEditingDidEndOnExit)) {
        sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
        resignFirstResponder();
    }
}

// ---- first responder ----

bool TextField::canBecomeFirstResponder() const {
    return isEnabled();
}

bool TextField::becomeFirstResponder() {
    // Already editing: succeeds without asking the delegate again.
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    return Control::becomeFirstResponder();
}

bool TextField::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    // A delegate that refuses keeps the field editing and first responder.
    if (auto d = delegate(); d && !d->textFieldShouldEndEditing(*this)) return false;
    return Control::resignFirstResponder();
}

void TextField::didBecomeFirstResponder() {
    auto keep = weak_from_this().lock();
    // m_editing is set before the clear and the callbacks, so that shows() and layout already see
    // the editing state. The clear goes through setBufferText and is not reported as a change.
    m_editing = true;
    if (m_clearsOnBegin) setBufferText("");
    if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidBegin);
    post(kTextDidBeginEditingNotification);
    // After the news of the beginning, as on the phone: what was set up for this input then (a
    // toolbar above the keys) comes up with the keyboard.
    if (isFirstResponder()) showKeyboard();
    setNeedsLayout();
}

void TextField::didResignFirstResponder() {
    auto keep = weak_from_this().lock();
    m_editing = false;
    dropMarkedText();
    // Dropping the scroll makes the next layout show the text's start. hideKeyboard leaves the
    // keyboard up when focus only passes to another input.
    m_scroll = 0;
    hideKeyboard();
    if (auto d = delegate()) d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidEnd);
    post(kTextDidEndEditingNotification);
    setNeedsLayout();
}

void TextField::touchesEnded(const std::vector<Touch>& touches) {
    // Hit and tracking state are read before Control::touchesEnded runs.
    bool inside = !touches.empty() && bounds().contains(touches.front().locationInView(this));
    bool tracking = isTracking();
    Control::touchesEnded(touches);
    if (!tracking || !inside) return;
    Point p = touches.front().locationInView(this);
    if (m_editing && shows(m_clearMode) && hasText() &&
        clearButtonRectForBounds(bounds()).insetBy(-8, -8).contains(p)) {
        if (auto d = delegate(); d && !d->textFieldShouldClear(*this)) return;
        // Clearing skips shouldChangeCharactersInRange but is reported like a typed change.
        setBufferText("");
        textDidChange();
        return;
    }
    // Any other tap places the caret or begins editing through TextInput.
    tappedAt(*this, p);
}

// ---- geometry and drawing ----

Rect TextField::clearButtonRectForBounds(const Rect& b) const {
    double right = b.maxX() - (m_rightView && shows(m_rightMode) ? m_rightView->frame().width : 0);
    // The button sits 6 points left of a shown right view and is centered vertically; for bounds x
    // 0, width 200 and no right view it starts at x 175.
    return {right - kClearButtonSize - 6, b.midY() - kClearButtonSize / 2, kClearButtonSize,
            kClearButtonSize};
}

Rect TextField::textRectForBounds(const Rect& b) const {
    double left = b.x, right = b.maxX();
    if (m_leftView && shows(m_leftMode)) left += m_leftView->frame().width;
    if (m_rightView && shows(m_rightMode)) right -= m_rightView->frame().width;
    // Room for the button plus an 8-point gap (27 points) is reserved only while the mode shows it
    // and there is text.
    if (shows(m_clearMode) && hasText()) right -= kClearButtonSize + 8;
    double pad = m_borderStyle == TextBorderStyle::none ? 0 : 7;
    // Bordered styles add 7 points on each side. For example, width 200, a rounded rect and the
    // clear button shown give x 7 and width 200 - 27 - 14 = 159.
    return {left + pad, b.y, std::max(0.0, right - left - 2 * pad), b.height};
}

Size TextField::sizeThatFits(Size size) const {
    // The line height plus 12 for rounded rects, else plus 4. The width is 100 when the proposed
    // width is not positive.
    double h = TextLayout::lineHeight(m_font) + (m_borderStyle == TextBorderStyle::roundedRect ? 12 : 4);
    return {size.width > 0 ? size.width : 100, h};
}

void TextField::layoutSubviews() {
    Rect b = bounds();
    if (m_leftView) {
        Rect f = m_leftView->frame();
        m_leftView->setHidden(!shows(m_leftMode));
        // Side views keep their own size, sit at the left and right edges, and are centered
        // vertically; modes hide them instead of removing them.
        m_leftView->setFrame({b.x, b.midY() - f.height / 2, f.width, f.height});
    }
    if (m_rightView) {
        Rect f = m_rightView->frame();
        m_rightView->setHidden(!shows(m_rightMode));
        m_rightView->setFrame({b.maxX() - f.width, b.midY() - f.height / 2, f.width, f.height});
    }
}

// Built anew by lineIn for each caret query, hit test and draw, so it always matches the current
// text and m_scroll.
struct TextField::Line {
    Rect textRect;   // where text may show
    Rect line;       // the line's box: as wide as the text rectangle, or as the text when it scrolls
    TextStyle style; // how the text is set in that box
    // A text longer than a layout takes is laid out in pieces from the left (it never fits).
    bool pieces = false;
};

bool TextField::isLongLine(const std::string& shown) const {
    return shown.size() > TextLayout::layoutInput(shown).size();
}

double TextField::xInLine(const std::string& shown, const Line& l, std::size_t byte) {
    // Uses m_longLine's cached layout, so lineIn must have updated it for this same text first.
    if (l.pieces) return m_longLine.xAt(byte);
    return TextLayout::caretRect(shown, l.style, {l.line.width, 0}, byte).x;
}

TextField::Line TextField::lineIn(const Rect& bounds) {
    Line l;
    l.textRect = textRectForBounds(bounds);
    const double lineHeight = TextLayout::lineHeight(m_font);
    l.line = {l.textRect.x, l.textRect.midY() - lineHeight / 2, l.textRect.width, lineHeight};
    l.style.font = m_font;
    l.style.alignment = m_alignment;
    l.style.lineBreakMode = LineBreakMode::clip;
    l.style.numberOfLines = 1;
    const std::string shown = displayedText();
    l.pieces = isLongLine(shown);
    if (l.pieces) m_longLine.update(shown, l.style);
    // Empty text has width 0 and never scrolls.
    const double width = shown.empty() ? 0
                         : l.pieces    ? m_longLine.width()
                                       : TextLayout::measureText(shown, l.style, {0, 0}).width;
    const double room = l.textRect.width - kCaretWidth;
    // A line that is not edited, or that fits, keeps the field's alignment and the width of the
    // text rectangle.
    if (!m_editing || width <= room) {
        m_scroll = 0;
        return l;
    }
    // Too long for the field: a left-aligned line that slides the least to keep the caret in view.
    Line unscrolled = l;
    // The caret is measured in a zero-width box, as the width was measured with {0, 0}, so x
    // counts from the text's own start.
    unscrolled.line.width = 0;
    double caret = xInLine(shown, unscrolled, displayedOffset(caretLocation()));
    // Example: room 100, text width 300, caret at 250 and scroll 0 give scroll 150. The caret then
    // appears 100 points into the text rectangle.
    if (caret - m_scroll > room) m_scroll = caret - room;
    if (caret - m_scroll < 0) m_scroll = caret;
    // Keeps the text's end from scrolling past the room: at most width - room, which is positive
    // here since width > room.
    m_scroll = std::clamp(m_scroll, 0.0, width - room);
    l.style.alignment = TextAlignment::left;
    l.line.x = l.textRect.x - m_scroll;
    l.line.width = width;
    return l;
}

// Not const because lineIn may move m_scroll.
Rect TextField::caretRect() {
    if (!m_editing) return {};
    Line l = lineIn(bounds());
    const double x = xInLine(displayedText(), l, displayedOffset(caretLocation()));
    return {l.line.x + x, l.line.y, kCaretWidth, l.line.height};
}

std::size_t TextField::locationAtPoint(Point point) {
    // Returns 0 without any layout when there is no text.
    if (text().empty()) return 0;
    Line l = lineIn(bounds());
    const std::string shown = displayedText();
    const std::size_t byte = l.pieces ? m_longLine.offsetAt(point.x - l.line.x)
                                      : TextLayout::offsetAtPoint(shown, l.style, {l.line.width, 0},
                                                                  {point.x - l.line.x, l.line.height / 2});
    if (!m_secure) return locationOfByte(byte);
    // A dot per character: the position after as many characters as there are dots before it.
    std::size_t characters = byte / std::string_view(kDot).size(), at = 0;
    for (; at < text().size(); ++at)
        if ((static_cast<unsigned char>(text()[at]) & 0xC0) != 0x80 && characters-- == 0) break;
    return locationOfByte(at);
}

void TextField::draw(Canvas& canvas, const Rect& rect) {
    switch (m_borderStyle) {
    case TextBorderStyle::roundedRect:
        canvas.fillRoundedRect(rect, 5, Color::white());
        canvas.strokeRoundedRect(rect, 5, 0.5, Color{0.8, 0.8, 0.8, 1});
        break;
    case TextBorderStyle::line:
    case TextBorderStyle::bezel:
        canvas.strokeRoundedRect(rect, 0, 1, Color{0.3, 0.3, 0.3, 1});
        break;
    case TextBorderStyle::none:
        break;
    }
    // The line is built from the rect passed in, the same rect the border is drawn on.
    Line l = lineIn(rect);
    std::string shown = displayedText();
    // Where a UTF-16 position of the text stands on the line.
    auto xAt = [&](std::size_t location) { return l.line.x + xInLine(shown, l, displayedOffset(location)); };
    canvas.save();
    // Clips horizontally to the text rectangle so scrolled text never covers the side views or the
    // clear button.
    canvas.clipToRect({l.textRect.x, rect.y, l.textRect.width, rect.height});
    const TextRange selection = selectedRange();
    if (m_editing && selection.length > 0) {
        double from = xAt(selection.location), to = xAt(selection.end());
        canvas.fillRect({from, l.line.y, to - from, l.line.height}, tintColor().withAlpha(0.25));
    }
    if (shown.empty()) {
        l.style.color = m_placeholderColor;
        if (!m_placeholder.empty()) canvas.drawText(m_placeholder, l.line, l.style);
    } else {
        // A disabled field draws its text at half the text color's alpha.
        l.style.color = isEnabled() ? m_textColor : m_textColor.withAlpha(m_textColor.a * 0.5);
        if (l.pieces) {
            // Updated again because the color was set after lineIn's update.
            m_longLine.update(shown, l.style);
            m_longLine.draw(canvas, l.line);
        } else {
            canvas.drawText(shown, l.line, l.style);
        }
    }
    if (auto marked = markedTextRange(); m_editing && marked) {
        // The input method's provisional text is underlined.
        double from = xAt(marked->location), to = xAt(marked->end());
        canvas.fillRect({from, l.line.maxY() - 1, to - from, 1}, m_textColor.withAlpha(0.6));
    }
    if (m_editing && selection.length == 0) {
        // Pulled back inside the text rectangle, so a caret at the right edge of right-aligned
        // text stays visible.
        double x = std::min(xAt(caretLocation()), l.textRect.maxX() - kCaretWidth);
        canvas.fillRect({x, l.line.y + 1, kCaretWidth, l.line.height - 2}, tintColor());
    }
    canvas.restore();
    // Drawn after the clip is restored: a grey circle with a white cross inset 6 points.
    if (m_editing && shows(m_clearMode) && hasText()) {
        Rect c = clearButtonRectForBounds(rect);
        canvas.fillEllipse(c, Color{0.7, 0.7, 0.7, 1});
        canvas.setLineWidth(1.5);
        canvas.beginPath();
        canvas.moveTo({c.x + 6, c.y + 6});
        canvas.lineTo({c.maxX() - 6, c.maxY() - 6});
        canvas.moveTo({c.maxX() - 6, c.y + 6});
        canvas.lineTo({c.x + 6, c.maxY() - 6});
        canvas.strokePath(Color::white());
    }
}

} // namespace platform
