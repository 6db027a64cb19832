#pragma once
// A one-line text input. Typing goes through the delegate (textField_shouldChangeCharactersInRange
// may veto, ranges in UTF-16 units), then the field tells about the change: the delegate's
// textFieldDidChange, the editingChanged actions and the "UITextFieldTextDidChangeNotification"
// (object: the std::shared_ptr<TextField>). Input-method text (setMarkedText) is part of text()
// while composing and is not offered to the delegate, but does post the change. Setting text
// from code tells nobody. Becoming first responder tells the delegate, the editingDidBegin
// actions and the "UITextFieldTextDidBeginEditingNotification", then shows the keyboard.
//
// A text longer than the field scrolls sideways while it is edited so that the caret stays in
// view; when editing ends the field shows the text's start again.
#include "platform/gfx/LineLayout.h"
#include "platform/ui/Control.h"
#include "platform/ui/TextInput.h"

#include <string>

namespace platform {

class TextField;

class TextFieldDelegate {
  public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    virtual bool textField_shouldChangeCharactersInRange(TextField&, TextRange /*range*/,
                                                         const std::string& /*replacementString*/) {
        return true;
    }
    virtual void textFieldDidChange(TextField&) {}
    virtual bool textFieldShouldClear(TextField&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

enum class TextBorderStyle { none, line, bezel, roundedRect };
enum class TextFieldViewMode { never, whileEditing, unlessEditing, always };

class TextField : public Control, public TextInput {
  public:
    static constexpr const char* kTextDidBeginEditingNotification =
        "UITextFieldTextDidBeginEditingNotification";
    static constexpr const char* kTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
    static constexpr const char* kTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

    static std::shared_ptr<TextField> create(const Rect& frame = {});
    explicit TextField(CreateKey, const Rect& frame = {});
    ~TextField() override;

    void setText(const std::string& text);
    // What is drawn: the text, or a dot per character for secure entry.
    std::string displayedText() const;
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(const std::string& p) { m_placeholder = p; }
    Color placeholderColor() const { return m_placeholderColor; }
    void setPlaceholderColor(Color c) { m_placeholderColor = c; }
    Font font() const { return m_font; }
    void setFont(const Font& f) { m_font = f; }
    Color textColor() const { return m_textColor; }
    void setTextColor(Color c) { m_textColor = c; }
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment a) { m_alignment = a; }
    TextBorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(TextBorderStyle s) { m_borderStyle = s; }
    TextFieldViewMode clearButtonMode() const { return m_clearMode; }
    void setClearButtonMode(TextFieldViewMode m) { m_clearMode = m; }
    bool clearsOnBeginEditing() const { return m_clearsOnBegin; }
    void setClearsOnBeginEditing(bool c) { m_clearsOnBegin = c; }
    const std::shared_ptr<View>& leftView() const { return m_leftView; }
    void setLeftView(std::shared_ptr<View> v);
    TextFieldViewMode leftViewMode() const { return m_leftMode; }
    void setLeftViewMode(TextFieldViewMode m) {
        m_leftMode = m;
        setNeedsLayout();
    }
    const std::shared_ptr<View>& rightView() const { return m_rightView; }
    void setRightView(std::shared_ptr<View> v);
    TextFieldViewMode rightViewMode() const { return m_rightMode; }
    void setRightViewMode(TextFieldViewMode m) {
        m_rightMode = m;
        setNeedsLayout();
    }
    // Shown by the keyboard above its keys while this field is edited.
    std::shared_ptr<View> inputAccessoryView() const override { return m_accessoryView; }
    void setInputAccessoryView(std::shared_ptr<View> v) { m_accessoryView = std::move(v); }
    // Kept for the app to set; the keyboard stand-in always shows its own keys.
    const std::shared_ptr<View>& inputView() const { return m_inputView; }
    void setInputView(std::shared_ptr<View> v) { m_inputView = std::move(v); }

    KeyboardType keyboardType() const override { return m_keyboardType; }
    void setKeyboardType(KeyboardType t) { m_keyboardType = t; }
    ReturnKeyType returnKeyType() const override { return m_returnKeyType; }
    void setReturnKeyType(ReturnKeyType t) { m_returnKeyType = t; }
    bool isSecureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool s) { m_secure = s; }
    AutocapitalizationType autocapitalizationType() const { return m_autocap; }
    void setAutocapitalizationType(AutocapitalizationType t) { m_autocap = t; }
    AutocorrectionType autocorrectionType() const { return m_autocorrect; }
    void setAutocorrectionType(AutocorrectionType t) { m_autocorrect = t; }
    bool enablesReturnKeyAutomatically() const { return m_enablesReturn; }
    void setEnablesReturnKeyAutomatically(bool e) { m_enablesReturn = e; }

    void setDelegate(std::weak_ptr<TextFieldDelegate> d) { m_delegate = std::move(d); }
    std::shared_ptr<TextFieldDelegate> delegate() const { return m_delegate.lock(); }

    bool isEditing() const { return m_editing; }
    void setSelectedRange(TextRange r) { setSelection(r); }

    void returnKeyPressed() override;

    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    Rect textRectForBounds(const Rect& bounds) const;
    Rect clearButtonRectForBounds(const Rect& bounds) const;
    // Where the caret is drawn, in the field's bounds (after the sideways scrolling); empty while
    // the field is not edited.
    Rect caretRect();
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
    void selectionDidChange() override { setNeedsLayout(); }
    bool hidesText() const override { return m_secure; }
    bool isSingleLine() const override { return true; }
    std::size_t locationAtPoint(Point point) override;

  private:
    struct Line;
    bool shows(TextFieldViewMode mode) const;
    void post(const char* name);
    // The shown text's line in the text rectangle, scrolled to keep the caret in view.
    Line lineIn(const Rect& bounds);
    // Whether the shown text is longer than a layout takes.
    bool isLongLine(const std::string& shown) const;
    // Where the caret stands before a byte of the shown text, from the start of the line's box.
    double xInLine(const std::string& shown, const Line& l, std::size_t byte);
    // The byte offset in displayedText() of a UTF-16 position of the text.
    std::size_t displayedOffset(std::size_t location) const;

    std::string m_placeholder;
    Color m_placeholderColor = Color{0.78, 0.78, 0.80, 1};
    Font m_font = Font::system(17);
    Color m_textColor = Color::black();
    TextAlignment m_alignment = TextAlignment::left;
    TextBorderStyle m_borderStyle = TextBorderStyle::none;
    TextFieldViewMode m_clearMode = TextFieldViewMode::never;
    bool m_clearsOnBegin = false;
    std::shared_ptr<View> m_leftView, m_rightView, m_accessoryView, m_inputView;
    TextFieldViewMode m_leftMode = TextFieldViewMode::never;
    TextFieldViewMode m_rightMode = TextFieldViewMode::never;
    KeyboardType m_keyboardType = KeyboardType::defaultType;
    ReturnKeyType m_returnKeyType = ReturnKeyType::defaultKey;
    bool m_secure = false;
    AutocapitalizationType m_autocap = AutocapitalizationType::sentences;
    AutocorrectionType m_autocorrect = AutocorrectionType::defaultType;
    bool m_enablesReturn = false;
    std::weak_ptr<TextFieldDelegate> m_delegate;
    bool m_editing = false;
    // How far the shown text is scrolled to the left (points), kept between frames so that the
    // line moves no more than the caret needs.
    double m_scroll = 0;
    LineLayout m_longLine;
};

} // namespace platform
