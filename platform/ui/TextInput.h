#pragma once
// The editing flow that text fields and text views share: the text, the selection and the
// input-method (marked) text, and every way the keyboard changes them. A change a person makes
// (typing, deleting, cutting, pasting) is first offered to the view (its delegate may veto it,
// ranges in UTF-16 units); input-method text is not offered but is announced like any change.
// The view says what a change means to it through the hooks below.
//
// A tap on an input puts the caret at the character boundary nearest the finger, beginning editing
// (the keyboard comes up) when it had not begun. A long press does the same, unless it is on the
// selection, and then brings up the edit menu with what the phone offers for the input as it stands
// (EditMenu.h), so that pasting puts the text where the finger was. Selecting shows the menu again
// for the selection; the commands act as the desktop's editing keys do.
#include "platform/ui/KeyInput.h"
#include "platform/ui/TextBuffer.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class GestureRecognizer;
class View;

class TextInput : public KeyInput {
  public:
    ~TextInput() override;

    const std::string& text() const { return m_buffer.text(); }
    TextRange selectedRange() const { return m_buffer.selection; }
    // Where the caret is: the end of the selection that moves when it is extended.
    std::size_t caretLocation() const;
    std::optional<TextRange> markedTextRange() const { return m_buffer.marked; }
    std::string markedText() const { return m_buffer.markedText(); }

    // KeyInput
    bool hasText() const override { return !m_buffer.text().empty(); }
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void setMarkedText(const std::string& text) override;
    void unmarkText() override;
    void deleteForward() override;
    void moveCaret(CaretMovement movement, bool extendSelection) override;
    void selectAll() override;
    bool copy() override;
    bool cut() override;
    void paste(const std::string& text) override;
    void pasteFromPasteboard() override;

    // The selected text; nothing when nothing is selected or the input hides its text. Cutting
    // removes it as a deletion would (unless the view vetoes that: then nothing is cut).
    std::optional<std::string> copySelection() const;
    std::optional<std::string> cutSelection();

  protected:
    // Whether the view takes this change (its delegate's answer).
    virtual bool shouldChangeText(TextRange range, const std::string& replacement) = 0;
    // After every change of the text, whoever made it.
    virtual void textDidChange() = 0;
    // After the selection moved by itself (not with a change of the text).
    virtual void selectionDidChange() {}
    // Secure entry: nothing can be copied out.
    virtual bool hidesText() const { return false; }
    // A text field: line breaks become spaces, up and down go to the ends.
    virtual bool isSingleLine() const = 0;

    // The byte offset in text() of a UTF-16 position, and the UTF-16 position of a byte offset, as
    // utf8OffsetForUtf16 and utf16OffsetForUtf8 give them but without walking the whole text.
    std::size_t byteOffsetOf(std::size_t location) const {
        return m_buffer.positions().utf8OffsetForUtf16(m_buffer.text(), location);
    }
    std::size_t locationOfByte(std::size_t byte) const {
        return m_buffer.positions().utf16OffsetForUtf8(m_buffer.text(), byte);
    }

    // Text set from code: the caret goes to the end, nobody is told.
    void setBufferText(const std::string& text);
    // Clamped to the text; tells nobody.
    void setSelection(TextRange range);
    // The keyboard comes up for this input, or goes when the focus does not move to another one.
    void showKeyboard();
    void hideKeyboard();
    // Drops the marked text as it stands (editing ended).
    void dropMarkedText() { m_buffer.marked.reset(); }
    // The long press that brings up the edit menu; the view adds it to itself once made.
    static std::shared_ptr<GestureRecognizer> makeEditMenuPress();
    // A tap at a point of `view` (this input; its own coordinates): see above. False when the input
    // does not take the focus (its delegate refused), and then nothing changed.
    bool tappedAt(View& view, Point point);
    // The UTF-16 position of the character boundary nearest to a point of the view (its own
    // coordinates), as the text is drawn now.
    virtual std::size_t locationAtPoint(Point point) = 0;

  private:
    // The commands for the input as it stands, pointing at `target` (window coordinates); the
    // word "选择" takes is the one at `location`.
    static void showEditMenu(View& view, TextInput& input, const Rect& target, std::size_t location);
    static void editMenuPressed(GestureRecognizer& press);
    // The caret goes to a UTF-16 position taken from the text as it was drawn under the finger, and
    // editing begins there if it had not: the caret is in place first, so that the view shows
    // that place as editing begins (and text its delegate sets then goes as set). False when the
    // input does not take the focus, with its selection as it was.
    bool editAt(View& view, std::size_t location);
    // Selects the word (or the run of spaces or signs) at a UTF-16 position; nothing when the text
    // is empty.
    void selectWordAt(std::size_t location);

    // How many bytes a change that replaces `replaced` may put in: the input holds at most
    // kPasteLimit.
    std::size_t roomFor(TextRange replaced) const;
    // A change a person made, through the view's veto.
    bool replace(TextRange range, const std::string& replacement);

    TextBuffer m_buffer;
    // The end of an extended selection that stays put.
    std::optional<std::size_t> m_anchor;
};

} // namespace platform
