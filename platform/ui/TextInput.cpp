#include "platform/ui/TextInput.h"

#include "platform/foundation/Lifetime.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Responder.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform {

namespace {

// The UTF-16 position of the start of the line holding `at` (just after the line break before it).
std::size_t lineStart(const std::string& text, std::size_t at) {
    std::size_t byte = utf8OffsetForUtf16(text, at);
    auto lineBreak = byte == 0 ? std::string::npos : text.rfind('\n', byte - 1);
    return lineBreak == std::string::npos ? 0 : utf16OffsetForUtf8(text, lineBreak + 1);
}

// The UTF-16 position of the end of the line holding `at` (its line break, or the end of the text).
std::size_t lineEnd(const std::string& text, std::size_t at) {
    auto lineBreak = text.find('\n', utf8OffsetForUtf16(text, at));
    return lineBreak == std::string::npos ? utf16Length(text) : utf16OffsetForUtf8(text, lineBreak);
}

// A UTF-16 position moved back to the start of its character.
std::size_t characterStart(const std::string& text, std::size_t at) {
    return utf16OffsetForUtf8(text, utf8OffsetForUtf16(text, at));
}

// Half the height of what the edit menu points at: about a line around the finger.
constexpr double kMenuTargetHalfHeight = 12;

// The input a view is, when it is edited or can be.
TextInput* editableInput(View* view) {
    if (!view || (!view->isFirstResponder() && !view->canBecomeFirstResponder())) return nullptr;
    return dynamic_cast<TextInput*>(view);
}

// The edit menu for the input the long press is on. Pressing begins editing, which brings up the
// keyboard and may move the screen: the menu points at where the finger is on the input then.
void showEditMenu(GestureRecognizer& press) {
    View* view = press.view();
    if (press.state() != GestureRecognizer::State::began || !editableInput(view)) return;
    const Point at = press.locationInView(view);
    if (!view->becomeFirstResponder()) return;
    auto shownIn = view->window();
    if (!shownIn) return;
    shownIn->layoutIfNeeded();
    const Rect visible = shownIn->visibleRect(*view);
    if (visible.isEmpty()) return;
    const Point inWindow = view->convertPointToView(at, nullptr);
    const double top = std::clamp(inWindow.y - kMenuTargetHalfHeight, visible.y, visible.maxY());
    const double bottom = std::clamp(inWindow.y + kMenuTargetHalfHeight, visible.y, visible.maxY());
    const double x = std::clamp(inWindow.x, visible.x, visible.maxX());
    MenuController::shared().showMenu(
        *shownIn, {x, top, 0, bottom - top},
        {{MenuController::titleForAction("paste"), [weak = weakFrom<View>(view)] {
              auto self = weak.lock();
              if (!self || !self->isFirstResponder()) return;
              if (auto* input = dynamic_cast<TextInput*>(self.get()))
                  input->paste(Pasteboard::general().string());
          }}});
}

std::string withoutLineBreaks(std::string text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i] == '\n' || text[i] == '\r' ? ' ' : text[i];
    }
    return out;
}

} // namespace

TextInput::~TextInput() {
    // Going away while editing: the keyboard just disappears (nobody is left to tell).
    if (Keyboard::shared().input() == this) Keyboard::shared().reset();
}

std::size_t TextInput::caretLocation() const {
    const TextRange s = m_buffer.selection;
    if (s.length > 0 && m_anchor == s.end()) return s.location;
    return s.end();
}

void TextInput::setBufferText(const std::string& text) {
    m_buffer.setText(text);
    m_anchor.reset();
}

void TextInput::setSelection(TextRange r) {
    std::size_t n = utf16Length(m_buffer.text);
    r.location = std::min(r.location, n);
    r.length = std::min(r.length, n - r.location);
    m_buffer.selection = r;
    m_anchor.reset();
}

std::shared_ptr<GestureRecognizer> TextInput::makeEditMenuPress() {
    auto press = LongPressGestureRecognizer::create(showEditMenu);
    // Without text to paste there is nothing to offer, and the touch stays an ordinary one.
    press->setShouldBeginHook(
        [](GestureRecognizer& g) { return editableInput(g.view()) && Pasteboard::general().hasStrings(); });
    return press;
}

void TextInput::showKeyboard() {
    Keyboard::shared().show(this);
}

void TextInput::hideKeyboard() {
    // When the focus only moves to another input, the keyboard stays up.
    if (!Responder::isTransferringFirstResponder()) Keyboard::shared().hide(this);
}

bool TextInput::replace(TextRange range, const std::string& replacement) {
    if (!shouldChangeText(range, replacement)) return false;
    m_buffer.replace(range, replacement);
    m_anchor.reset();
    textDidChange();
    return true;
}

void TextInput::insertText(const std::string& text) {
    if (m_buffer.marked) {
        // The input method commits: its text replaces the provisional one.
        m_buffer.replace(*m_buffer.marked, text);
        m_anchor.reset();
        return textDidChange();
    }
    replace(m_buffer.insertionRange(), text);
}

void TextInput::deleteBackward() {
    if (m_buffer.marked) {
        std::string marked = m_buffer.markedText();
        TextRange last = characterRangeBefore(marked, utf16Length(marked));
        setMarkedText(substringUtf16(marked, {0, last.location}));
        return;
    }
    TextRange range = m_buffer.deletionRange();
    if (range.length == 0) return;
    replace(range, "");
}

void TextInput::deleteForward() {
    unmarkText();
    const TextRange s = m_buffer.selection;
    TextRange range = s.length > 0 ? s : characterRangeAfter(m_buffer.text, s.location);
    if (range.length == 0) return;
    replace(range, "");
}

void TextInput::setMarkedText(const std::string& text) {
    if (!m_buffer.marked && text.empty()) return;
    m_buffer.setMarked(text);
    m_anchor.reset();
    textDidChange();
}

void TextInput::unmarkText() {
    if (!m_buffer.marked) return;
    m_buffer.marked.reset();
    textDidChange();
}

void TextInput::moveCaret(CaretMovement movement, bool extend) {
    unmarkText();
    const std::string& text = m_buffer.text;
    const TextRange s = m_buffer.selection;
    const std::size_t caret = caretLocation();
    const std::size_t anchor = s.length == 0 ? s.location : (caret == s.location ? s.end() : s.location);
    const bool single = isSingleLine();
    std::size_t target = caret;
    switch (movement) {
    case CaretMovement::left:
        // Without shift a selection collapses to its start.
        target = !extend && s.length > 0 ? s.location : characterRangeBefore(text, caret).location;
        break;
    case CaretMovement::right:
        target = !extend && s.length > 0 ? s.end() : characterRangeAfter(text, caret).end();
        break;
    case CaretMovement::lineStart:
        target = single ? 0 : lineStart(text, caret);
        break;
    case CaretMovement::lineEnd:
        target = single ? utf16Length(text) : lineEnd(text, caret);
        break;
    case CaretMovement::up: {
        if (single) {
            target = 0;
            break;
        }
        std::size_t start = lineStart(text, caret);
        if (start == 0) {
            target = 0;
            break;
        }
        std::size_t above = lineStart(text, start - 1);
        target = characterStart(text, std::min(above + (caret - start), start - 1));
        break;
    }
    case CaretMovement::down: {
        if (single) {
            target = utf16Length(text);
            break;
        }
        std::size_t end = lineEnd(text, caret);
        if (end == utf16Length(text)) {
            target = end;
            break;
        }
        std::size_t below = end + 1;
        target =
            characterStart(text, std::min(below + (caret - lineStart(text, caret)), lineEnd(text, below)));
        break;
    }
    }
    if (extend) {
        m_buffer.selection = {std::min(anchor, target), std::max(anchor, target) - std::min(anchor, target)};
        m_anchor = m_buffer.selection.length > 0 ? std::optional<std::size_t>(anchor) : std::nullopt;
    } else {
        m_buffer.selection = {target, 0};
        m_anchor.reset();
    }
    selectionDidChange();
}

void TextInput::selectAll() {
    unmarkText();
    m_buffer.selection = {0, utf16Length(m_buffer.text)};
    m_anchor = 0;
    selectionDidChange();
}

std::optional<std::string> TextInput::copySelection() const {
    if (hidesText() || m_buffer.selection.length == 0) return std::nullopt;
    return substringUtf16(m_buffer.text, m_buffer.selection);
}

std::optional<std::string> TextInput::cutSelection() {
    auto cut = copySelection();
    if (!cut || !replace(m_buffer.selection, "")) return std::nullopt;
    return cut;
}

void TextInput::paste(const std::string& pasted) {
    unmarkText();
    std::string text = isSingleLine() ? withoutLineBreaks(pasted) : pasted;
    if (text.empty()) return;
    replace(m_buffer.selection, text);
}

} // namespace platform
