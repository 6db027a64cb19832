#pragma once
// What the keyboard-following input bar tells its owner, each with the bar's text view. Sending
// is optional: an owner that does not override it hears nothing when Send is pressed.
#include "platform/ui/TextView.h"

namespace vuvar {

class KeyboardInputViewDelegate {
  public:
    virtual ~KeyboardInputViewDelegate() = default;
    virtual void inputTextViewDidBeginEditing(platform::TextView& messageInputTextView) = 0;
    virtual void inputTextViewDidChange(platform::TextView& messageInputTextView) = 0;
    virtual void inputTextViewDidEndEditing(platform::TextView& messageInputTextView) = 0;
    virtual void didSendTextAction(platform::TextView& /*messageInputTextView*/) {}
};

} // namespace vuvar
