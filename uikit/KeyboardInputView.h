#pragma once
// The one-line input bar at the bottom of comment screens: a grey bar holding a KeyboardTextView.
// The Send key never inserts a line break; it asks the delegate to send instead. The owner moves
// the bar with the keyboard and grows it (adjustTextViewHeightBy) as the text gets longer.
#include "platform/ui/TextView.h"
#include "platform/ui/View.h"
#include "uikit/KeyboardInputViewDelegate.h"
#include "uikit/KeyboardTextView.h"

#include <memory>

namespace vuvar {

class KeyboardInputView : public platform::View, public platform::TextViewDelegate {
  public:
    // The bar's height at rest.
    static constexpr double kHeight = 45;

    static std::shared_ptr<KeyboardInputView> create(const platform::Rect& frame);
    explicit KeyboardInputView(platform::CreateKey, const platform::Rect& frame);

    // The text view's height at first: 30.
    static double textViewLineHeight();
    // 3 on a phone, 8 on a pad.
    static int maxLines();
    // The tallest the text may grow: (maxLines + 1) x textViewLineHeight.
    static double maxHeight();

    std::shared_ptr<KeyboardInputViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<KeyboardInputViewDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::shared_ptr<KeyboardTextView>& messageTextView() const { return m_messageTextView; }
    void setMessageTextView(std::shared_ptr<KeyboardTextView> textView);

    // Grows (or shrinks) the text view by `changeInHeight` points; a text of more than three
    // lines gets 4-point insets above and below and is scrolled to its end.
    void adjustTextViewHeightBy(double changeInHeight);

    // The text view's events, forwarded to the delegate.
    bool textViewShouldBeginEditing(platform::TextView&) override { return true; }
    void textViewDidBeginEditing(platform::TextView& textView) override;
    void textViewDidChange(platform::TextView& textView) override;
    void textViewDidEndEditing(platform::TextView& textView) override;
    bool textView_shouldChangeTextInRange(platform::TextView& textView, platform::TextRange range,
                                          const std::string& replacementText) override;

  private:
    void setup();

    std::weak_ptr<KeyboardInputViewDelegate> m_delegate;
    std::shared_ptr<KeyboardTextView> m_messageTextView;
};

} // namespace vuvar
