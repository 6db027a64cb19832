#pragma once
// A multi-line text input with a placeholder label and an optional limit on its length. The
// limit waits while an input method is composing, then cuts the text between characters.
#include "platform/foundation/NotificationCenter.h"
#include "platform/gfx/Color.h"
#include "platform/ui/TextView.h"
#include "uikit/KZQLabel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vuvar {

class KZQTextView : public platform::TextView {
  public:
    static std::shared_ptr<KZQTextView> create(const platform::Rect& frame = {});
    explicit KZQTextView(platform::CreateKey, const platform::Rect& frame = {});

    // The longest text allowed, in the phone's length units; 0 or less: no limit.
    std::int64_t maxTextCount() const { return m_maxTextCount; }
    void setMaxTextCount(std::int64_t count) { m_maxTextCount = count; }
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(const std::string& placeholder);
    platform::Color placeholderColor() const { return m_placeholderColor; }
    void setPlaceholderColor(platform::Color color);
    const std::shared_ptr<KZQLabel>& placeholderLabel() const { return m_placeholderLabel; }
    void setPlaceholderLabel(std::shared_ptr<KZQLabel> label);

    // The text and the label's font.
    void setFont(const platform::Font& font);
    // Sets the text, then shows the placeholder exactly when it is empty.
    void setText(const std::string& text);
    // The same for a text with parts set apart (TextView::setAttributedText).
    void setAttributedText(const std::string& text, std::vector<platform::TextRun> runs);

    // The text-change handler: the placeholder, then the length limit.
    void didTextViewEditTexting();
    // Hides the placeholder exactly when there is text.
    void setPlaceholderTextShow();

    void layoutSubviews() override;

  private:
    std::int64_t m_maxTextCount = 0;
    std::string m_placeholder;
    platform::Color m_placeholderColor;
    std::shared_ptr<KZQLabel> m_placeholderLabel;
    std::shared_ptr<platform::NotificationCenter::Token> m_textChanged;
};

} // namespace vuvar
