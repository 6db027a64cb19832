#pragma once
// The text view of the keyboard-following input bar: it draws its own placeholder while empty,
// and its return key works only while there is text (the bar uses it as the Send key).
#include "platform/foundation/NotificationCenter.h"
#include "platform/gfx/Color.h"
#include "platform/ui/TextView.h"

#include <memory>
#include <string>

namespace vuvar {

class KeyboardTextView : public platform::TextView {
  public:
    static std::shared_ptr<KeyboardTextView> create(const platform::Rect& frame = {});
    explicit KeyboardTextView(platform::CreateKey, const platform::Rect& frame = {});

    // Characters that fit on one line of the bar: 33 on a phone, 109 on a pad.
    static int maxCharactersPerLine();
    // Lines the text needs by its length alone: length / maxCharactersPerLine + 1.
    static int numberOfLinesForMessage(const std::string& text);
    int numberOfLinesOfText() const;

    const std::string& placeHolder() const { return m_placeHolder; }
    // A text longer than a line is shortened to its first (maxCharactersPerLine - 8) characters,
    // trimmed, followed by "...".
    void setPlaceHolder(const std::string& placeHolder);
    platform::Color placeHolderTextColor() const { return m_placeHolderTextColor; }
    void setPlaceHolderTextColor(platform::Color color);

    // The return key is enabled only while there is text.
    bool enablesReturnKeyAutomatically() const { return m_enablesReturnKeyAutomatically; }
    void setEnablesReturnKeyAutomatically(bool e) { m_enablesReturnKeyAutomatically = e; }
    void returnKeyPressed() override;

    // Whether the placeholder is drawn now (empty text, a placeholder set).
    bool showsPlaceHolder() const { return hasText() == false && !m_placeHolder.empty(); }
    void draw(platform::Canvas& canvas, const platform::Rect& rect) override;

  private:
    std::string m_placeHolder;
    platform::Color m_placeHolderTextColor{2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; // light grey
    bool m_enablesReturnKeyAutomatically = false;
    std::shared_ptr<platform::NotificationCenter::Token> m_textChanged;
};

} // namespace vuvar
