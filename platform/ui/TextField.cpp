#include "platform/ui/TextField.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/Keyboard.h"

#include <algorithm>

namespace platform {

namespace {

std::size_t characterCount(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

constexpr double kClearButtonSize = 19;

} // namespace

std::shared_ptr<TextField> TextField::create(const Rect& frame) {
    return std::make_shared<TextField>(frame);
}

TextField::TextField(const Rect& frame) : Control(frame) {
    setOpaque(false);
    setContentVerticalAlignment(ControlContentVerticalAlignment::center);
}

TextField::~TextField() {
    // Going away while editing: the keyboard just disappears (nobody is left to tell).
    if (Keyboard::shared().input() == static_cast<KeyInput*>(this)) Keyboard::shared().reset();
}

void TextField::setText(const std::string& text) {
    m_buffer.setText(text);
    setNeedsLayout();
}

std::string TextField::displayedText() const {
    if (!m_secure) return m_buffer.text;
    std::string dots;
    for (std::size_t i = characterCount(m_buffer.text); i > 0; --i)
        dots += "\u2022";
    return dots;
}

void TextField::setLeftView(std::shared_ptr<View> v) {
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

void TextField::setSelectedRange(TextRange r) {
    std::size_t n = utf16Length(m_buffer.text);
    r.location = std::min(r.location, n);
    r.length = std::min(r.length, n - r.location);
    m_buffer.selection = r;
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
    return false;
}

// ---- notifications ----

void TextField::post(const char* name) {
    std::any object;
    if (auto self = weak_from_this().lock()) object = std::static_pointer_cast<TextField>(self);
    NotificationCenter::defaultCenter().post(name, object);
}

void TextField::textDidChange() {
    auto keep = weak_from_this().lock();
    setNeedsLayout();
    if (auto d = delegate()) d->textFieldDidChange(*this);
    sendActionsForControlEvents(ControlEventEditingChanged);
    post(kTextDidChangeNotification);
}

// ---- typing ----

void TextField::insertText(const std::string& text) {
    if (m_buffer.marked) {
        // The input method commits: its text replaces the provisional one.
        m_buffer.replace(*m_buffer.marked, text);
        return textDidChange();
    }
    TextRange range = m_buffer.insertionRange();
    if (auto d = delegate(); d && !d->textField_shouldChangeCharactersInRange(*this, range, text)) return;
    m_buffer.replace(range, text);
    textDidChange();
}

void TextField::deleteBackward() {
    if (m_buffer.marked) {
        std::string marked = m_buffer.markedText();
        TextRange last = characterRangeBefore(marked, utf16Length(marked));
        setMarkedText(substringUtf16(marked, {0, last.location}));
        return;
    }
    TextRange range = m_buffer.deletionRange();
    if (range.length == 0) return;
    if (auto d = delegate(); d && !d->textField_shouldChangeCharactersInRange(*this, range, "")) return;
    m_buffer.replace(range, "");
    textDidChange();
}

void TextField::setMarkedText(const std::string& text) {
    if (!m_buffer.marked && text.empty()) return;
    m_buffer.setMarked(text);
    textDidChange();
}

void TextField::unmarkText() {
    if (!m_buffer.marked) return;
    m_buffer.marked.reset();
    textDidChange();
}

void TextField::returnKeyPressed() {
    auto keep = weak_from_this().lock();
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
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    return Control::becomeFirstResponder();
}

bool TextField::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    if (auto d = delegate(); d && !d->textFieldShouldEndEditing(*this)) return false;
    return Control::resignFirstResponder();
}

void TextField::didBecomeFirstResponder() {
    auto keep = weak_from_this().lock();
    m_editing = true;
    if (m_clearsOnBegin) m_buffer.setText("");
    Keyboard::shared().show(this, m_keyboardType);
    if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidBegin);
    post(kTextDidBeginEditingNotification);
    setNeedsLayout();
}

void TextField::didResignFirstResponder() {
    auto keep = weak_from_this().lock();
    m_editing = false;
    if (m_buffer.marked) m_buffer.marked.reset();
    // When the focus only moves to another input, the keyboard stays up.
    if (!Responder::isTransferringFirstResponder()) Keyboard::shared().hide(this);
    if (auto d = delegate()) d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidEnd);
    post(kTextDidEndEditingNotification);
    setNeedsLayout();
}

void TextField::touchesEnded(const std::vector<Touch>& touches) {
    bool inside = !touches.empty() && bounds().contains(touches.front().locationInView(this));
    bool tracking = isTracking();
    Control::touchesEnded(touches);
    if (!tracking || !inside) return;
    Point p = touches.front().locationInView(this);
    if (m_editing && shows(m_clearMode) && hasText() &&
        clearButtonRectForBounds(bounds()).insetBy(-8, -8).contains(p)) {
        if (auto d = delegate(); d && !d->textFieldShouldClear(*this)) return;
        m_buffer.setText("");
        textDidChange();
        return;
    }
    becomeFirstResponder();
}

// ---- geometry and drawing ----

Rect TextField::clearButtonRectForBounds(const Rect& b) const {
    double right = b.maxX() - (m_rightView && shows(m_rightMode) ? m_rightView->frame().width : 0);
    return {right - kClearButtonSize - 6, b.midY() - kClearButtonSize / 2, kClearButtonSize,
            kClearButtonSize};
}

Rect TextField::textRectForBounds(const Rect& b) const {
    double left = b.x, right = b.maxX();
    if (m_leftView && shows(m_leftMode)) left += m_leftView->frame().width;
    if (m_rightView && shows(m_rightMode)) right -= m_rightView->frame().width;
    if (shows(m_clearMode) && hasText()) right -= kClearButtonSize + 8;
    double pad = m_borderStyle == TextBorderStyle::none ? 0 : 7;
    return {left + pad, b.y, std::max(0.0, right - left - 2 * pad), b.height};
}

Size TextField::sizeThatFits(Size size) const {
    double h = TextLayout::lineHeight(m_font) + (m_borderStyle == TextBorderStyle::roundedRect ? 12 : 4);
    return {size.width > 0 ? size.width : 100, h};
}

void TextField::layoutSubviews() {
    Rect b = bounds();
    if (m_leftView) {
        Rect f = m_leftView->frame();
        m_leftView->setHidden(!shows(m_leftMode));
        m_leftView->setFrame({b.x, b.midY() - f.height / 2, f.width, f.height});
    }
    if (m_rightView) {
        Rect f = m_rightView->frame();
        m_rightView->setHidden(!shows(m_rightMode));
        m_rightView->setFrame({b.maxX() - f.width, b.midY() - f.height / 2, f.width, f.height});
    }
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
    Rect textRect = textRectForBounds(rect);
    double lineHeight = TextLayout::lineHeight(m_font);
    Rect line{textRect.x, textRect.midY() - lineHeight / 2, textRect.width, lineHeight};
    TextStyle style;
    style.font = m_font;
    style.alignment = m_alignment;
    style.lineBreakMode = LineBreakMode::clip;
    style.numberOfLines = 1;
    std::string shown = displayedText();
    if (shown.empty()) {
        style.color = m_placeholderColor;
        if (!m_placeholder.empty()) canvas.drawText(m_placeholder, line, style);
    } else {
        style.color = isEnabled() ? m_textColor : m_textColor.withAlpha(m_textColor.a * 0.5);
        canvas.drawText(shown, line, style);
    }
    if (m_editing) {
        double w = shown.empty()
                       ? 0
                       : std::min(textRect.width, TextLayout::measureText(shown, m_font, {0, 0}).width);
        double x = m_alignment == TextAlignment::center  ? textRect.midX() + w / 2
                   : m_alignment == TextAlignment::right ? textRect.maxX()
                                                         : textRect.x + w;
        canvas.fillRect({x, line.y + 1, 2, lineHeight - 2}, tintColor());
        if (shows(m_clearMode) && hasText()) {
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
}

} // namespace platform
