#pragma once
// A scrollable multi-line text input. Typing works as in TextField: the delegate may veto each
// change (textView_shouldChangeTextInRange, UTF-16 ranges; return inserts "\n" through it), then
// textViewDidChange and "UITextViewTextDidChangeNotification" (object: the
// std::shared_ptr<TextView>). It has no placeholder: screens add their own label.
#include "platform/ui/KeyInput.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextBuffer.h"

#include <string>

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

class TextView : public ScrollView, public KeyInput {
  public:
    static constexpr const char* kTextDidBeginEditingNotification =
        "UITextViewTextDidBeginEditingNotification";
    static constexpr const char* kTextDidChangeNotification = "UITextViewTextDidChangeNotification";
    static constexpr const char* kTextDidEndEditingNotification = "UITextViewTextDidEndEditingNotification";

    static std::shared_ptr<TextView> create(const Rect& frame = {});
    explicit TextView(const Rect& frame = {});
    ~TextView() override;

    const std::string& text() const { return m_buffer.text; }
    void setText(const std::string& text);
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
    ReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(ReturnKeyType t) { m_returnKeyType = t; }
    bool isSecureTextEntry() const { return false; }

    void setDelegate(std::weak_ptr<TextViewDelegate> d);
    std::shared_ptr<TextViewDelegate> delegate() const { return m_delegate.lock(); }

    bool isEditing() const { return m_editing; }
    TextRange selectedRange() const { return m_buffer.selection; }
    void setSelectedRange(TextRange r);
    std::optional<TextRange> markedTextRange() const { return m_buffer.marked; }
    std::string markedText() const { return m_buffer.markedText(); }

    bool hasText() const override { return !m_buffer.text.empty(); }
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void setMarkedText(const std::string& text) override;
    void unmarkText() override;
    void returnKeyPressed() override;

    bool canBecomeFirstResponder() const override { return m_editable; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // Where the text is laid out, in content coordinates.
    Rect textRect() const;
    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void draw(Canvas& canvas, const Rect& rect) override;
    void touchesEnded(const std::vector<Touch>& touches) override;

  protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

  private:
    void textDidChange();
    void post(const char* name);
    void updateContentSize();
    TextStyle style() const;

    TextBuffer m_buffer;
    Font m_font = Font::system(12);
    Color m_textColor = Color::black();
    TextAlignment m_alignment = TextAlignment::left;
    bool m_editable = true;
    bool m_selectable = true;
    EdgeInsets m_containerInset{8, 0, 8, 0};
    KeyboardType m_keyboardType = KeyboardType::defaultType;
    ReturnKeyType m_returnKeyType = ReturnKeyType::defaultKey;
    std::weak_ptr<TextViewDelegate> m_delegate;
    bool m_editing = false;
};

} // namespace platform
