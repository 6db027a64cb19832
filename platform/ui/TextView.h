#pragma once
// A scrollable multi-line text input. Typing works as in TextField: the delegate may veto each
// change (textView_shouldChangeTextInRange, UTF-16 ranges; return inserts "\n" through it), then
// textViewDidChange and "UITextViewTextDidChangeNotification" (object: the
// std::shared_ptr<TextView>). It has no placeholder: screens add their own label.
//
// While it is edited the view keeps its caret in sight: typing, a line break, a deletion, a paste
// and the caret keys scroll it the least that shows the caret's line, and where the keyboard covers
// the view's lower part, that part counts as out of sight (the content gets room below so that its
// last line can come up above the keyboard).
#include "platform/foundation/NotificationCenter.h"
#include "platform/gfx/ParagraphLayout.h"
#include "platform/gfx/TextStyle.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInput.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class TextView;

class TextViewDelegate : public ScrollViewDelegate {
  public:
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual bool textViewShouldEndEditing(TextView&) { return true; }
    virtual void textViewDidEndEditing(TextView&) {}
    virtual bool textView_shouldChangeTextInRange(TextView&, TextRange /*range*/,
                                                  const std::string& /*replacementText*/) {
        return true;
    }
    virtual void textViewDidChange(TextView&) {}
    virtual void textViewDidChangeSelection(TextView&) {}
};

class TextView : public ScrollView, public TextInput {
  public:
    static constexpr const char* kTextDidBeginEditingNotification =
        "UITextViewTextDidBeginEditingNotification";
    static constexpr const char* kTextDidChangeNotification = "UITextViewTextDidChangeNotification";
    static constexpr const char* kTextDidEndEditingNotification = "UITextViewTextDidEndEditingNotification";

    static std::shared_ptr<TextView> create(const Rect& frame = {});
    explicit TextView(CreateKey, const Rect& frame = {});
    ~TextView() override;

    // A plain text: any runs of an earlier text go.
    void setText(const std::string& text);
    // A text with parts set apart (colour, size), drawn as a label draws them; the view's font and
    // colour set the rest. An edit makes the text plain again (the runs count bytes of this text).
    void setAttributedText(const std::string& text, std::vector<TextRun> runs);
    const std::vector<TextRun>& textRuns() const { return m_runs; }
    Font font() const { return m_font; }
    void setFont(const Font& f);
    Color textColor() const { return m_textColor; }
    void setTextColor(Color c) { m_textColor = c; }
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment a) { m_alignment = a; }
    bool isEditable() const { return m_editable; }
    void setEditable(bool e) { m_editable = e; }
    bool isSelectable() const { return m_selectable; }
    void setSelectable(bool s) { m_selectable = s; }
    EdgeInsets textContainerInset() const { return m_containerInset; }
    void setTextContainerInset(EdgeInsets i);

    KeyboardType keyboardType() const override { return m_keyboardType; }
    void setKeyboardType(KeyboardType t) { m_keyboardType = t; }
    ReturnKeyType returnKeyType() const override { return m_returnKeyType; }
    void setReturnKeyType(ReturnKeyType t) { m_returnKeyType = t; }
    bool isSecureTextEntry() const { return false; }
    // Shown by the keyboard above its keys while this view is edited.
    std::shared_ptr<View> inputAccessoryView() const override { return m_accessoryView; }
    void setInputAccessoryView(std::shared_ptr<View> v) { m_accessoryView = std::move(v); }

    void setDelegate(std::weak_ptr<TextViewDelegate> d);
    std::shared_ptr<TextViewDelegate> delegate() const { return m_delegate.lock(); }

    bool isEditing() const { return m_editing; }
    // Tells the delegate (textViewDidChangeSelection).
    void setSelectedRange(TextRange r);
    // Scrolls the least so that the range's lines (UTF-16) show above the keyboard, as far as the
    // view can show them.
    void scrollRangeToVisible(TextRange range);
    // The part of the bounds that shows: all of it, less what the keyboard covers while it is up
    // for this view.
    Rect visibleTextBounds() const;

    void returnKeyPressed() override;

    bool canBecomeFirstResponder() const override { return m_editable; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // Where the text is laid out, in content coordinates.
    Rect textRect() const;
    // Where the caret is drawn, in content coordinates (the view's bounds); empty while the view
    // is not edited.
    Rect caretRect() const;
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void draw(Canvas& canvas, const Rect& rect) override;
    void touchesEnded(const std::vector<Touch>& touches) override;

  protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

    // TextInput
    bool shouldChangeText(TextRange range, const std::string& replacement) override;
    void textDidChange() override;
    void selectionDidChange() override;
    bool isSingleLine() const override { return false; }
    std::size_t locationAtPoint(Point point) override;

  private:
    void post(const char* name);
    void updateContentSize();
    TextStyle style() const;
    // The width lines take in a view this wide.
    double lineWidth(double width) const;
    // The text as laid out: all of it while it can be edited, a label's share otherwise.
    std::string_view shownText() const;
    // The text laid out for the view's width as it stands (laid out again only where it changed).
    const ParagraphLayout& laidOut() const;
    // The caret before a UTF-16 position, in content coordinates.
    Rect caretRectAt(std::size_t location) const;
    // Scrolls the caret into sight while the view is edited.
    void showCaret();
    // How much of the view's bottom the keyboard covers now (0 when it is not up for this view).
    double keyboardCover() const;
    // Room below the content for the covered part, in place of the room given before.
    void setKeyboardCover(double cover);
    void observeKeyboard(bool on);

    std::shared_ptr<View> m_accessoryView;
    Font m_font = Font::system(12);
    std::vector<TextRun> m_runs;
    Color m_textColor = Color::black();
    TextAlignment m_alignment = TextAlignment::left;
    bool m_editable = true;
    bool m_selectable = true;
    EdgeInsets m_containerInset{8, 0, 8, 0};
    KeyboardType m_keyboardType = KeyboardType::defaultType;
    ReturnKeyType m_returnKeyType = ReturnKeyType::defaultKey;
    std::weak_ptr<TextViewDelegate> m_delegate;
    bool m_editing = false;
    // What setKeyboardCover added to the bottom content inset, and the bottom inset it left.
    double m_keyboardCover = 0;
    double m_coveredBottomInset = 0;
    Size m_shownSize;
    mutable ParagraphLayout m_layout;
    std::vector<std::shared_ptr<NotificationCenter::Token>> m_keyboardObservers;
};

} // namespace platform
