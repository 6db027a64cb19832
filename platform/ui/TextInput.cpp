#include "platform/ui/TextInput.h"

#include "platform/foundation/Lifetime.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Responder.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

namespace {

// The UTF-16 position of the start of the line holding `at` (just after the line break before it).
std::size_t lineStart(const TextBuffer& buffer, std::size_t at) {
    const std::string& text = buffer.text();
    std::size_t byte = buffer.positions().utf8OffsetForUtf16(text, at);
    auto lineBreak = byte == 0 ? std::string::npos : text.rfind('\n', byte - 1);
    return lineBreak == std::string::npos ? 0 : buffer.positions().utf16OffsetForUtf8(text, lineBreak + 1);
}

// The UTF-16 position of the end of the line holding `at` (its line break, or the end of the text).
std::size_t lineEnd(const TextBuffer& buffer, std::size_t at) {
    const std::string& text = buffer.text();
    auto lineBreak = text.find('\n', buffer.positions().utf8OffsetForUtf16(text, at));
    return lineBreak == std::string::npos ? buffer.positions().utf16Length()
                                          : buffer.positions().utf16OffsetForUtf8(text, lineBreak);
}

// A UTF-16 position moved back to the start of its character.
std::size_t characterStart(const TextBuffer& buffer, std::size_t at) {
    const Utf16Positions& positions = buffer.positions();
    return positions.utf16OffsetForUtf8(buffer.text(), positions.utf8OffsetForUtf16(buffer.text(), at));
}

// The input a view is, when it is edited or can be.
TextInput* editableInput(View* view) {
    if (!view || (!view->isFirstResponder() && !view->canBecomeFirstResponder())) return nullptr;
    return dynamic_cast<TextInput*>(view);
}

// One stretch between two word boundaries: a word, or a run of spaces or signs.
struct WordStretch {
    std::int32_t start = 0;
    std::int32_t end = 0;
    bool word = false;
};

// The stretch that holds the character starting at `at` (UTF-16).
WordStretch segmentHolding(icu::BreakIterator& words, std::int32_t at) {
    WordStretch segment;
    segment.end = words.following(at);
    // The rule that ended the stretch says what it is: letters, numbers, kana and ideographs are
    // words, spaces and signs are not.
    segment.word = words.getRuleStatus() >= UBRK_WORD_NONE_LIMIT;
    segment.start = words.preceding(segment.end);
    return segment;
}

// The word at a UTF-16 position between two characters: the one after it, else the one before it
// (a press just past a word's end), else the stretch of spaces or signs there. Chinese is split
// into words by the dictionary, as the phone does.
TextRange wordAt(const std::string& text, std::size_t location) {
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    const std::int32_t length = unicode.length();
    if (length == 0) return {0, 0};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> words(
        icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !words) return {std::min(location, std::size_t(length)), 0};
    words->setText(unicode);
    const auto at = static_cast<std::int32_t>(std::min(location, std::size_t(length)));
    std::optional<WordStretch> after, before;
    if (at < length) after = segmentHolding(*words, at);
    if (at > 0) before = segmentHolding(*words, unicode.moveIndex32(at, -1));
    WordStretch chosen = after && (after->word || !before || !before->word) ? *after : *before;
    return {std::size_t(chosen.start), std::size_t(chosen.end - chosen.start)};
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
    std::size_t n = m_buffer.positions().utf16Length();
    r.location = std::min(r.location, n);
    r.length = std::min(r.length, n - r.location);
    m_buffer.selection = r;
    m_anchor.reset();
}

std::shared_ptr<GestureRecognizer> TextInput::makeEditMenuPress() {
    auto press = LongPressGestureRecognizer::create(editMenuPressed);
    // Without text to work on or to paste there is nothing to offer, and the touch stays an
    // ordinary one.
    press->setShouldBeginHook([](GestureRecognizer& g) {
        auto* input = editableInput(g.view());
        return input && (input->hasText() || Pasteboard::general().hasStrings());
    });
    return press;
}

// Pressing begins editing, which brings up the keyboard and may move the screen: the menu points at
// where the finger is on the input then. What the press is on in the text is taken before, as it
// was drawn under the finger.
void TextInput::editMenuPressed(GestureRecognizer& press) {
    View* view = press.view();
    TextInput* input = editableInput(view);
    if (press.state() != GestureRecognizer::State::began || !input) return;
    const Point at = press.locationInView(view);
    const std::size_t location = input->locationAtPoint(at);
    // A press on the selection (its ends included) keeps it, for the menu to offer what a
    // selection takes; anywhere else the caret goes to the finger.
    const TextRange selection = input->m_buffer.selection;
    const bool onSelection = view->isFirstResponder() && selection.length > 0 &&
                             location >= selection.location && location <= selection.end();
    if (onSelection ? !view->becomeFirstResponder() : !input->editAt(*view, location)) return;
    auto shownIn = view->window();
    if (!shownIn) return;
    shownIn->layoutIfNeeded();
    const Rect visible = shownIn->visibleRect(*view);
    if (visible.isEmpty()) return;
    const Point inWindow = view->convertPointToView(at, nullptr);
    const double top = std::clamp(inWindow.y - kEditMenuTargetHalfHeight, visible.y, visible.maxY());
    const double bottom = std::clamp(inWindow.y + kEditMenuTargetHalfHeight, visible.y, visible.maxY());
    const double x = std::clamp(inWindow.x, visible.x, visible.maxX());
    showEditMenu(*view, *input, {x, top, 0, bottom - top}, location);
}

bool TextInput::tappedAt(View& view, Point point) {
    return editAt(view, locationAtPoint(point));
}

bool TextInput::editAt(View& view, std::size_t location) {
    if (view.isFirstResponder()) {
        // What the input method was composing stays as it stands.
        unmarkText();
        setSelection({location, 0});
        selectionDidChange();
        return true;
    }
    const TextRange before = m_buffer.selection;
    const std::optional<std::size_t> anchor = m_anchor;
    setSelection({location, 0});
    if (!view.becomeFirstResponder()) {
        m_buffer.selection = before;
        m_anchor = anchor;
        return false;
    }
    if (m_buffer.selection != before) selectionDidChange();
    return true;
}

void TextInput::showEditMenu(View& view, TextInput& input, const Rect& target, std::size_t location) {
    const EditableText text{input.hasText(), input.m_buffer.selection.length > 0, input.hidesText()};
    platform::showEditMenu(view, target, text, [target, location](View& self, EditCommand which) {
        auto* in = dynamic_cast<TextInput*>(&self);
        if (!in) return;
        switch (which) {
        case EditCommand::select:
            in->selectWordAt(location);
            // After selecting, the menu comes again with the commands for the selection.
            showEditMenu(self, *in, target, location);
            break;
        case EditCommand::selectAll:
            in->selectAll();
            showEditMenu(self, *in, target, location);
            break;
        case EditCommand::cut:
            in->cut();
            break;
        case EditCommand::copy:
            in->copy();
            break;
        case EditCommand::paste:
            in->pasteFromPasteboard();
            break;
        }
    });
}

void TextInput::selectWordAt(std::size_t location) {
    unmarkText();
    const TextRange word = wordAt(m_buffer.text(), location);
    if (word.length == 0) return;
    m_buffer.selection = word;
    m_anchor = word.location;
    selectionDidChange();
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

std::size_t TextInput::roomFor(TextRange replaced) const {
    const std::size_t kept = m_buffer.text().size() - m_buffer.bytesOf(replaced).size();
    return kPasteLimit - std::min(kept, kPasteLimit);
}

void TextInput::insertText(const std::string& typed) {
    // Typing stops at the bound, as a field with a most length does.
    if (m_buffer.marked) {
        // The input method commits: its text replaces the provisional one.
        m_buffer.replace(*m_buffer.marked, pastedText(typed, roomFor(*m_buffer.marked)).text);
        m_anchor.reset();
        return textDidChange();
    }
    const TextRange range = m_buffer.insertionRange();
    const std::string text = pastedText(typed, roomFor(range)).text;
    if (!text.empty()) replace(range, text);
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
    TextRange range =
        s.length > 0 ? s : m_buffer.positions().characterRangeAfter(m_buffer.text(), s.location);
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
    const std::string& text = m_buffer.text();
    const Utf16Positions& positions = m_buffer.positions();
    const TextRange s = m_buffer.selection;
    const std::size_t caret = caretLocation();
    const std::size_t anchor = s.length == 0 ? s.location : (caret == s.location ? s.end() : s.location);
    const bool single = isSingleLine();
    std::size_t target = caret;
    switch (movement) {
    case CaretMovement::left:
        // Without shift a selection collapses to its start.
        target = !extend && s.length > 0 ? s.location : positions.characterRangeBefore(text, caret).location;
        break;
    case CaretMovement::right:
        target = !extend && s.length > 0 ? s.end() : positions.characterRangeAfter(text, caret).end();
        break;
    case CaretMovement::lineStart:
        target = single ? 0 : lineStart(m_buffer, caret);
        break;
    case CaretMovement::lineEnd:
        target = single ? positions.utf16Length() : lineEnd(m_buffer, caret);
        break;
    case CaretMovement::up: {
        if (single) {
            target = 0;
            break;
        }
        std::size_t start = lineStart(m_buffer, caret);
        if (start == 0) {
            target = 0;
            break;
        }
        std::size_t above = lineStart(m_buffer, start - 1);
        target = characterStart(m_buffer, std::min(above + (caret - start), start - 1));
        break;
    }
    case CaretMovement::down: {
        if (single) {
            target = positions.utf16Length();
            break;
        }
        std::size_t end = lineEnd(m_buffer, caret);
        if (end == positions.utf16Length()) {
            target = end;
            break;
        }
        std::size_t below = end + 1;
        target = characterStart(
            m_buffer, std::min(below + (caret - lineStart(m_buffer, caret)), lineEnd(m_buffer, below)));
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
    m_buffer.selection = {0, m_buffer.positions().utf16Length()};
    m_anchor = 0;
    selectionDidChange();
}

std::optional<std::string> TextInput::copySelection() const {
    if (hidesText() || m_buffer.selection.length == 0) return std::nullopt;
    return std::string(m_buffer.bytesOf(m_buffer.selection));
}

std::optional<std::string> TextInput::cutSelection() {
    auto cut = copySelection();
    if (!cut || !replace(m_buffer.selection, "")) return std::nullopt;
    return cut;
}

bool TextInput::copy() {
    auto copied = copySelection();
    if (copied) Pasteboard::general().setString(*copied);
    return copied.has_value();
}

bool TextInput::cut() {
    auto cut = cutSelection();
    if (cut) Pasteboard::general().setString(*cut);
    return cut.has_value();
}

void TextInput::paste(const std::string& pasted) {
    unmarkText();
    // The input never holds more than the bound: the paste has the room the selection leaves.
    PastedText text = pastedText(pasted, roomFor(m_buffer.selection));
    if (text.cut) Pasteboard::general().tellPasteCut();
    if (isSingleLine()) text.text = withoutLineBreaks(std::move(text.text));
    if (text.text.empty()) return;
    replace(m_buffer.selection, text.text);
}

// The text goes where the selection was when it was asked for, unless the text changed meanwhile
// (typing, another paste): then where the selection is. An input no longer being edited (gone,
// or the person moved to another) takes nothing.
void TextInput::pasteFromPasteboard() {
    auto* view = dynamic_cast<View*>(this);
    if (!view) return;
    Pasteboard::general().readString([weak = weakFrom<View>(view), before = m_buffer.text(),
                                      asked = m_buffer.selection](std::string text) {
        auto self = weak.lock();
        auto* input = dynamic_cast<TextInput*>(self.get());
        if (!input || !self->isFirstResponder()) return;
        if (input->m_buffer.text() == before && input->m_buffer.selection != asked) {
            input->setSelection(asked);
            input->selectionDidChange();
        }
        input->paste(text);
    });
}

} // namespace platform
