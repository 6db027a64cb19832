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
    return platform::make<TextView>(frame);
}

TextView::TextView(CreateKey key, const Rect& frame) : ScrollView(key, frame) {
    setBackgroundColor(Color::white());
    setAlwaysBounceVertical(false);
    addGestureRecognizer(makeEditMenuPress());
}

TextView::~TextView() = default;

void TextView::setText(const std::string& text) {
    m_runs.clear();
    setBufferText(text);
    updateContentSize();
}

void TextView::setAttributedText(const std::string& text, std::vector<TextRun> runs) {
    setText(text);
    m_runs = std::move(runs);
    setNeedsDisplay();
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
    setSelection(r);
    selectionDidChange();
}

void TextView::selectionDidChange() {
    if (auto d = delegate()) d->textViewDidChangeSelection(*this);
}

TextStyle TextView::style() const {
    TextStyle s;
    s.font = m_font;
    s.color = m_textColor;
    s.alignment = m_alignment;
    s.lineBreakMode = LineBreakMode::wordWrap;
    s.numberOfLines = 0;
    s.runs = m_runs;
    return s;
}

Rect TextView::textRect() const {
    Rect b = bounds();
    double width = std::max(0.0, b.width - m_containerInset.left - m_containerInset.right - 2 * kLinePadding);
    Size s = text().empty() ? Size{0, TextLayout::lineHeight(m_font)}
                            : TextLayout::measureText(text(), style(), {width, 0});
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
    Size s = text().empty() ? Size{0, TextLayout::lineHeight(m_font)}
                            : TextLayout::measureText(text(), style(), {inner, 0});
    return {width, std::ceil(s.height) + m_containerInset.top + m_containerInset.bottom};
}

void TextView::layoutSubviews() {
    Rect t = textRect();
    Size content{bounds().width, t.maxY() + m_containerInset.bottom};
    if (content != contentSize()) setContentSize(content);
}

Rect TextView::caretRectAt(std::size_t location) const {
    Rect t = textRect();
    Rect at = TextLayout::caretRect(text(), style(), {t.width, 0}, utf8OffsetForUtf16(text(), location));
    return {t.x + at.x, t.y + at.y, 0, at.height};
}

void TextView::draw(Canvas& canvas, const Rect&) {
    Rect t = textRect();
    const TextRange selection = selectedRange();
    if (m_editing && selection.length > 0) {
        // The selection's lines: from its start to the right edge, whole lines, then up to its end.
        Rect from = caretRectAt(selection.location), to = caretRectAt(selection.end());
        Color tint = tintColor().withAlpha(0.25);
        if (from.y == to.y) {
            canvas.fillRect({from.x, from.y, to.x - from.x, from.height}, tint);
        } else {
            canvas.fillRect({from.x, from.y, t.maxX() - from.x, from.height}, tint);
            if (to.y > from.maxY()) canvas.fillRect({t.x, from.maxY(), t.width, to.y - from.maxY()}, tint);
            canvas.fillRect({t.x, to.y, to.x - t.x, to.height}, tint);
        }
    }
    if (!text().empty()) canvas.drawText(text(), {t.x, t.y, t.width, t.height + 1}, style());
    if (m_editing && selection.length == 0) {
        Rect caret = caretRectAt(caretLocation());
        canvas.fillRect({std::min(caret.x, t.maxX() - 2), caret.y + 1, 2, caret.height - 2}, tintColor());
    }
}

// ---- notifications ----

void TextView::post(const char* name) {
    std::any object;
    if (auto self = weak_from_this().lock()) object = std::static_pointer_cast<TextView>(self);
    NotificationCenter::defaultCenter().post(name, object);
}

bool TextView::shouldChangeText(TextRange range, const std::string& replacement) {
    auto d = delegate();
    return !d || d->textView_shouldChangeTextInRange(*this, range, replacement);
}

void TextView::textDidChange() {
    auto keep = weak_from_this().lock();
    m_runs.clear();
    updateContentSize();
    if (auto d = delegate()) d->textViewDidChange(*this);
    post(kTextDidChangeNotification);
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
    if (auto d = delegate()) d->textViewDidBeginEditing(*this);
    post(kTextDidBeginEditingNotification);
    // After the news of the beginning, as on the phone (see TextField).
    if (isFirstResponder()) showKeyboard();
}

void TextView::didResignFirstResponder() {
    auto keep = weak_from_this().lock();
    m_editing = false;
    dropMarkedText();
    hideKeyboard();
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
