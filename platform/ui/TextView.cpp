/*
 * A scrolling, multi-line text input that wraps its text into a paragraph layout, draws the
 * selection and the caret, and scrolls the caret clear of the keyboard. The text, font and inset
 * setters re-measure the content through textRect, which lays the text out through laidOut, a
 * ParagraphLayout member refreshed by update on every call. Editing follows the first-responder
 * state: becoming it starts the keyboard observers and shows the keyboard, and resigning drops the
 * marked text and the keyboard cover. Typed changes reach the delegate through shouldChangeText
 * and textDidChange, and taps go to TextInput's tappedAt.
 */
#include "platform/ui/TextView.h"

#include "platform/foundation/Lifetime.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/TextLayout.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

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
    // The edit-menu long press is added here because TextInput leaves adding it to the view.
    addGestureRecognizer(makeEditMenuPress());
}

TextView::~TextView() = default;

void TextView::setText(const std::string& text) {
    // Setting text clears the style runs. setAttributedText sets its runs after calling setText;
    // in the other order they would be wiped.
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
    // The same delegate object also serves as the scroll view's delegate. If it is already gone,
    // the scroll view gets an empty one.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(d.lock()));
}

void TextView::setSelectedRange(TextRange r) {
    // setSelection tells nobody, so the redraw, the delegate's selection callback and the scroll
    // to the caret are started here.
    setSelection(r);
    selectionDidChange();
}

void TextView::selectionDidChange() {
    // Holds the view alive through the delegate callback, even if the delegate drops its last
    // owner.
    auto keep = weak_from_this().lock();
    setNeedsDisplay();
    if (auto d = delegate()) d->textViewDidChangeSelection(*this);
    showCaret();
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

double TextView::lineWidth(double width) const {
    // For example, a width of 320 with left and right insets of 8 leaves 320 − 8 − 8 − 10 = 294. A
    // narrower view gives 0, never a negative width.
    return std::max(0.0, width - m_containerInset.left - m_containerInset.right - 2 * kLinePadding);
}

std::string_view TextView::shownText() const {
    // What a person typed shows whole; a text only shown (a server's, in a view that cannot be
    // edited) is bounded as a label's is.
    return m_editable ? std::string_view(text()) : TextLayout::layoutInput(text());
}

const ParagraphLayout& TextView::laidOut() const {
    m_layout.update(shownText(), style(), lineWidth(bounds().width));
    return m_layout;
}

Rect TextView::textRect() const {
    const double width = lineWidth(bounds().width);
    // An empty text still measures one line of the font's height.
    const double height = text().empty() ? TextLayout::lineHeight(m_font) : laidOut().size().height;
    return {m_containerInset.left + kLinePadding, m_containerInset.top, width, std::ceil(height)};
}

void TextView::updateContentSize() {
    Rect t = textRect();
    // The content is as wide as the view, so it never scrolls sideways. Its height is the text's
    // end (top inset included) plus the bottom inset.
    setContentSize({bounds().width, t.maxY() + m_containerInset.bottom});
    setNeedsLayout();
}

Size TextView::sizeThatFits(Size size) const {
    double width = size.width > 0 ? size.width : bounds().width;
    double height = TextLayout::lineHeight(m_font);
    // The member layout is reused only for the current width. A size with a width of 0 or less
    // means that current width. Any other width is laid out in a separate layout, so m_layout
    // keeps the view's own lines.
    if (!text().empty() && width == bounds().width) {
        height = laidOut().size().height;
    } else if (!text().empty()) {
        ParagraphLayout other;
        other.update(shownText(), style(), lineWidth(width));
        height = other.size().height;
    }
    return {width, std::ceil(height) + m_containerInset.top + m_containerInset.bottom};
}

void TextView::layoutSubviews() {
    Rect t = textRect();
    Size content{bounds().width, t.maxY() + m_containerInset.bottom};
    if (content != contentSize()) setContentSize(content);
    // A view that grew or shrank while it is edited (an input bar growing with its text) shows
    // the caret again in its new size.
    if (m_editing && bounds().size() != m_shownSize) showCaret();
    // Recorded after the check, so the next layout compares against this size.
    m_shownSize = bounds().size();
}

// ---- keeping the caret in sight ----

double TextView::keyboardCover() const {
    const auto& keyboard = Keyboard::shared();
    auto shownIn = window();
    // The cover is 0 outside a window, while the keyboard is hidden, or when the keyboard belongs
    // to another input.
    if (!shownIn || !keyboard.isVisible() || keyboard.input() != static_cast<const KeyInput*>(this)) return 0;
    const double keyboardTop = keyboard.frame().y - shownIn->frame().y;
    const Rect inWindow = convertRectToView(bounds(), nullptr);
    // The keyboard's top is taken relative to the window, like the view's rect. For example, with
    // the keyboard top at 500 and the view's bottom at 600, the cover is 100. With the view's
    // bottom at 450, the cover clamps to 0.
    return std::clamp(inWindow.maxY() - keyboardTop, 0.0, bounds().height);
}

Rect TextView::visibleTextBounds() const {
    Rect b = bounds();
    b.height = std::max(0.0, b.height - keyboardCover());
    return b;
}

void TextView::setKeyboardCover(double cover) {
    EdgeInsets inset = contentInset();
    // An inset the screen set meanwhile holds none of the room added before.
    const double base = m_keyboardCover > 0 && inset.bottom == m_coveredBottomInset
                            ? inset.bottom - m_keyboardCover
                            : inset.bottom;
    // When the inset already matches, only the bookkeeping is updated and setContentInset is not
    // called.
    if (base + cover == inset.bottom) {
        m_keyboardCover = cover;
        m_coveredBottomInset = inset.bottom;
        return;
    }
    inset.bottom = base + cover;
    m_keyboardCover = cover;
    m_coveredBottomInset = inset.bottom;
    setContentInset(inset);
    // Less room: the content may not rest below its new end.
    const Point offset = contentOffset();
    const double y = std::clamp(offset.y, minimumContentOffset().y, maximumContentOffset().y);
    if (y != offset.y) setContentOffset({offset.x, y});
}

void TextView::scrollRangeToVisible(TextRange range) {
    const double cover = keyboardCover();
    // The cover is applied to the inset first, so the offset computed below can reach the caret
    // above the keyboard.
    setKeyboardCover(cover);
    const Rect from = caretRectAt(range.location);
    const Rect to = range.length > 0 ? caretRectAt(range.end()) : from;
    // The lines with the room the text leaves below its last line, so that the caret never sits on
    // the very edge.
    const double top = from.y;
    const double bottom = to.maxY() + m_containerInset.bottom;
    const Rect b = bounds();
    // A range taller than the uncovered height sets the offset to its bottom first, and then the
    // top check wins, so its start stays in sight. For example, with a height of 400, a cover of
    // 150, a caret from 600 to 620, a bottom inset of 8 and an offset of 200: 628 is more than
    // 450, so the offset becomes 378.
    const double shown = std::max(b.height - cover, to.maxY() - from.y);
    Point offset = b.origin();
    if (bottom > offset.y + shown) offset.y = bottom - shown;
    if (top < offset.y) offset.y = top;
    offset.y = std::clamp(offset.y, minimumContentOffset().y, maximumContentOffset().y);
    if (offset != b.origin()) setContentOffset(offset);
}

void TextView::showCaret() {
    if (!m_editing) return;
    scrollRangeToVisible({caretLocation(), 0});
}

void TextView::observeKeyboard(bool on) {
    m_keyboardObservers.clear();
    if (!on) return;
    auto& center = NotificationCenter::defaultCenter();
    // The screen moves for the keyboard on the same news (the keyboard manager looks once the
    // screens have moved): the caret is shown after that.
    m_keyboardObservers.push_back(center.addObserver(Keyboard::kDidShowNotification,
                                                     [weak = weakFrom<TextView>(this)](const Notification&) {
                                                         // The weak reference lets a view that is gone by the
                                                         // time the posted block runs be skipped.
                                                         RunLoop::main().post([weak] {
                                                             if (auto self = weak.lock()) self->showCaret();
                                                         });
                                                     }));
    m_keyboardObservers.push_back(center.addObserver(Keyboard::kWillHideNotification,
                                                     [weak = weakFrom<TextView>(this)](const Notification&) {
                                                         // Hiding drops the cover at once, not on a later
                                                         // turn of the run loop.
                                                         if (auto self = weak.lock())
                                                             self->setKeyboardCover(0);
                                                     }));
}

Rect TextView::caretRectAt(std::size_t location) const {
    Rect t = textRect();
    // The layout counts in bytes, so the UTF-16 position is translated first. The layout's rect is
    // then moved by the text rect's origin into content coordinates, with zero width.
    Rect at = laidOut().caretRect(byteOffsetOf(location));
    return {t.x + at.x, t.y + at.y, 0, at.height};
}

Rect TextView::caretRect() const {
    if (!m_editing) return {};
    Rect caret = caretRectAt(caretLocation());
    // Only this rect gets the caret's width of 2; caretRectAt always returns zero width.
    caret.width = 2;
    return caret;
}

std::size_t TextView::locationAtPoint(Point point) {
    if (text().empty()) return 0;
    // The view's own coordinates are those of its content.
    const Rect t = textRect();
    // The point is made relative to the text rect, and the layout's byte offset is turned back
    // into a UTF-16 position.
    const std::size_t byte = laidOut().offsetAtPoint({point.x - t.x, point.y - t.y});
    return locationOfByte(byte);
}

void TextView::draw(Canvas& canvas, const Rect&) {
    Rect t = textRect();
    const TextRange selection = selectedRange();
    if (m_editing && selection.length > 0) {
        // The selection's lines: from its start to the right edge, whole lines, then up to its end.
        Rect from = caretRectAt(selection.location), to = caretRectAt(selection.end());
        Color tint = tintColor().withAlpha(0.25);
        // On a single line the selection is one rectangle from start to end. Otherwise it is the
        // first line to the right edge, the full-width lines between when there is a gap, and the
        // last line from the left edge to the end.
        if (from.y == to.y) {
            canvas.fillRect({from.x, from.y, to.x - from.x, from.height}, tint);
        } else {
            canvas.fillRect({from.x, from.y, t.maxX() - from.x, from.height}, tint);
            if (to.y > from.maxY()) canvas.fillRect({t.x, from.maxY(), t.width, to.y - from.maxY()}, tint);
            canvas.fillRect({t.x, to.y, to.x - t.x, to.height}, tint);
        }
    }
    if (!text().empty()) laidOut().draw(canvas, t.origin());
    if (m_editing && selection.length == 0) {
        Rect caret = caretRectAt(caretLocation());
        // The x is capped so the 2-wide caret stays inside the text rect at a line's end. It is
        // also inset by 1 at its top and bottom.
        canvas.fillRect({std::min(caret.x, t.maxX() - 2), caret.y + 1, 2, caret.height - 2}, tintColor());
    }
}

// ---- notifications ----

void TextView::post(const char* name) {
    std::any object;
    // The object stays empty when the view is not held by a shared_ptr, since the weak reference
    // then locks to nothing.
    if (auto self = weak_from_this().lock()) object = std::static_pointer_cast<TextView>(self);
    NotificationCenter::defaultCenter().post(name, object);
}

bool TextView::shouldChangeText(TextRange range, const std::string& replacement) {
    auto d = delegate();
    // With no delegate, every change is taken.
    return !d || d->textView_shouldChangeTextInRange(*this, range, replacement);
}

void TextView::textDidChange() {
    auto keep = weak_from_this().lock();
    // A typed change drops the style runs, leaving the text plain.
    m_runs.clear();
    updateContentSize();
    if (auto d = delegate()) d->textViewDidChange(*this);
    post(kTextDidChangeNotification);
    // After the screen had its say (an input bar may have grown with the text).
    showCaret();
}

void TextView::returnKeyPressed() {
    // Ends the input-method text before inserting the line break, so the break follows it.
    unmarkText();
    insertText("\n");
}

// ---- first responder ----

bool TextView::becomeFirstResponder() {
    // A view that is already editing answers true without asking the delegate again.
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    // The delegate may refuse to begin, and then nothing changes.
    if (auto d = delegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
    return ScrollView::becomeFirstResponder();
}

bool TextView::resignFirstResponder() {
    if (!isFirstResponder()) return true;
    // The delegate may keep editing going, and then the view stays first responder.
    if (auto d = delegate(); d && !d->textViewShouldEndEditing(*this)) return false;
    return ScrollView::resignFirstResponder();
}

void TextView::didBecomeFirstResponder() {
    auto keep = weak_from_this().lock();
    // Set before the delegate is told, so the caret and selection already show during its
    // callback.
    m_editing = true;
    observeKeyboard(true);
    if (auto d = delegate()) d->textViewDidBeginEditing(*this);
    post(kTextDidBeginEditingNotification);
    // After the news of the beginning, as on the phone (see TextField).
    if (isFirstResponder()) showKeyboard();
    showCaret();
}

void TextView::didResignFirstResponder() {
    auto keep = weak_from_this().lock();
    m_editing = false;
    observeKeyboard(false);
    // The marked text is dropped as it stands, not inserted. The keyboard cover is also removed
    // before the delegate hears that editing ended.
    dropMarkedText();
    hideKeyboard();
    setKeyboardCover(0);
    if (auto d = delegate()) d->textViewDidEndEditing(*this);
    post(kTextDidEndEditingNotification);
}

void TextView::touchesEnded(const std::vector<Touch>& touches) {
    // A tap inside an editable view goes to tappedAt and is not passed to the scroll view. The
    // result of tappedAt is ignored. A view that cannot be edited hands every touch to the scroll
    // view.
    if (m_editable && !touches.empty() && bounds().contains(touches.front().locationInView(this))) {
        tappedAt(*this, touches.front().locationInView(this));
        return;
    }
    ScrollView::touchesEnded(touches);
}

} // namespace platform
