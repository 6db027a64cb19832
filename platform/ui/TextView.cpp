#include "platform/ui/TextView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/Keyboard.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// The phone's text container leaves this much room left and right of each line.
constexpr double kLinePadding = 5;
} // namespace

std::shared_ptr<TextView> TextView::create(const Rect& frame) {
    return std::make_shared<TextView>(frame);
}

TextView::TextView(const Rect& frame) : ScrollView(frame) {
    setBackgroundColor(Color::white());
    setAlwaysBounceVertical(false);
}

TextView::~TextView() {
    if (Keyboard::shared().input() == static_cast<KeyInput*>(this)) Keyboard::shared().reset();
}

void TextView::setText(const std::string& text) {
    m_buffer.setText(text);
    updateContentSize();
}

void TextView::setFont(const Font& f) {
    m_font = f;
    updateContentSize();
}

void TextView::setTextContainerInset(EdgeInsets i) {
    m_containerInset = i;
    updateContentSize();
}

void TextView::setDelegate(std::weak_ptr<TextViewDelegate> d) {
    m_delegate = d;
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(d.lock()));
}

void TextView::setSelectedRange(TextRange r) {
    std::size_t n = utf16Length(m_buffer.text);
    r.location = std::min(r.location, n);
    r.length = std::min(r.length, n - r.location);
    m_buffer.selection = r;
    if (auto d = delegate()) d->textViewDidChangeSelection(*this);
}

TextStyle TextView::style() const {
    TextStyle s;
    s.font = m_font;
    s.color = m_textColor;
    s.alignment = m_alignment;
    s.lineBreakMode = LineBreakMode::wordWrap;
    s.numberOfLines = 0;
    return s;
}

Rect TextView::textRect() const {
    Rect b = bounds();
    double width = std::max(0.0, b.width - m_containerInset.left - m_containerInset.right - 2 * kLinePadding);
    Size s = m_buffer.text.empty() ? Size{0, TextLayout::lineHeight(m_font)}
                                   : TextLayout::measureText(m_buffer.text, style(), {width, 0});
    return {m_containerInset.left + kLinePadding, m_containerInset.top, width, std::ceil(s.height)};
}

void TextView::updateContentSize() {
    Rect t = textRect();
    setContentSize({bounds().width, t.maxY() + m_containerInset.bottom});
    setNeedsLayout();
}

Size TextView::sizeThatFits(Size size) const {
    double width = size.width > 0 ? size.width : bounds().width;
    double inner = std::max(0.0, width - m_containerInset.left - m_containerInset.right - 2 * kLinePadding);
    Size s = m_buffer.text.empty() ? Size{0, TextLayout::lineHeight(m_font)}
                                   : TextLayout::measureText(m_buffer.text, style(), {inner, 0});
    return {width, std::ceil(s.height) + m_containerInset.top + m_containerInset.bottom};
}

void TextView::layoutSubviews() {
    Rect t = textRect();
    Size content{bounds().width, t.maxY() + m_containerInset.bottom};
    if (content != contentSize()) setContentSize(content);
}

void TextView::draw(Canvas& canvas, const Rect&) {
    Rect t = textRect();
    if (!m_buffer.text.empty()) canvas.drawText(m_buffer.text, {t.x, t.y, t.width, t.height + 1}, style());
    if (m_editing) {
        // The cursor sits after the last line.
        std::string text = m_buffer.text;
        double lineHeight = TextLayout::lineHeight(m_font);
        double x = t.x, y = t.y;
        if (!text.empty()) {
            auto lastBreak = text.rfind('\n');
            std::string lastLine = lastBreak == std::string::npos ? text : text.substr(lastBreak + 1);
            Size all = TextLayout::measureText(text, style(), {t.width, 0});
            y = t.y + std::max(0.0, all.height - lineHeight);
            double w = lastLine.empty() ? 0 : TextLayout::measureText(lastLine, m_font, {t.width, 0}).width;
            if (!lastLine.empty() &&
                TextLayout::measureText(lastLine, style(), {t.width, 0}).height > lineHeight * 1.5)
                w = 0; // a wrapped last line: the cursor position is not worth computing exactly
            x = t.x + std::fmod(w, std::max(1.0, t.width));
            if (text.back() == '\n') {
                x = t.x;
                y = t.y + all.height;
            }
        }
        canvas.fillRect({x, y + 1, 2, lineHeight - 2}, tintColor());
    }
}

// ---- notifications ----

void TextView::post(const char* name) {
    std::any object;
    if (auto self = weak_from_this().lock()) object = std::static_pointer_cast<TextView>(self);
    NotificationCenter::defaultCenter().post(name, object);
}

void TextView::textDidChange() {
    auto keep = weak_from_this().lock();
    updateContentSize();
    if (auto d = delegate()) d->textViewDidChange(*this);
    post(kTextDidChangeNotification);
}

// ---- typing ----

void TextView::insertText(const std::string& text) {
    if (m_buffer.marked) {
        m_buffer.replace(*m_buffer.marked, text);
        return textDidChange();
    }
    TextRange range = m_buffer.insertionRange();
    if (auto d = delegate(); d && !d->textView_shouldChangeTextInRange(*this, range, text)) return;
    m_buffer.replace(range, text);
    textDidChange();
}

void TextView::deleteBackward() {
    if (m_buffer.marked) {
        std::string marked = m_buffer.markedText();
        TextRange last = characterRangeBefore(marked, utf16Length(marked));
        setMarkedText(substringUtf16(marked, {0, last.location}));
        return;
    }
    TextRange range = m_buffer.deletionRange();
    if (range.length == 0) return;
    if (auto d = delegate(); d && !d->textView_shouldChangeTextInRange(*this, range, "")) return;
    m_buffer.replace(range, "");
    textDidChange();
}

void TextView::setMarkedText(const std::string& text) {
    if (!m_buffer.marked && text.empty()) return;
    m_buffer.setMarked(text);
    textDidChange();
}

void TextView::unmarkText() {
    if (!m_buffer.marked) return;
    m_buffer.marked.reset();
    textDidChange();
}

void TextView::returnKeyPressed() {
    unmarkText();
    insertText("\n");
}

// ---- first responder ----

bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    if (auto d = delegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
    return ScrollView::becomeFirstResponder();
}

bool TextView::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    if (auto d = delegate(); d && !d->textViewShouldEndEditing(*this)) return false;
    return ScrollView::resignFirstResponder();
}

void TextView::didBecomeFirstResponder() {
    auto keep = weak_from_this().lock();
    m_editing = true;
    Keyboard::shared().show(this, m_keyboardType);
    if (auto d = delegate()) d->textViewDidBeginEditing(*this);
    post(kTextDidBeginEditingNotification);
}

void TextView::didResignFirstResponder() {
    auto keep = weak_from_this().lock();
    m_editing = false;
    m_buffer.marked.reset();
    if (!Responder::isTransferringFirstResponder()) Keyboard::shared().hide(this);
    if (auto d = delegate()) d->textViewDidEndEditing(*this);
    post(kTextDidEndEditingNotification);
}

void TextView::touchesEnded(const std::vector<Touch>& touches) {
    if (m_editable && !touches.empty() && bounds().contains(touches.front().locationInView(this))) {
        becomeFirstResponder();
        return;
    }
    ScrollView::touchesEnded(touches);
}

} // namespace platform
