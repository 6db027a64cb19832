#pragma once
// The base of comment and reply screens: a one-line input bar at the bottom that rides on top of
// the keyboard, grows upward with its text up to a limit, and hands the text to sendMessage when
// Send is pressed. Subclasses fill in the hooks (sendMessage, changeTable, endTable).
#include "core/KZQPlainViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/gfx/Geometry.h"
#include "uikit/KeyboardInputView.h"
#include "uikit/KeyboardInputViewDelegate.h"

#include <memory>
#include <string>

namespace vuvar {

class KeyboardViewController : public KZQPlainViewController, public KeyboardInputViewDelegate {
  public:
    static std::shared_ptr<KeyboardViewController> create();
    KeyboardViewController(platform::CreateKey);

    // The base behaviour, then loadKeyBoard. Subclasses call this first.
    void viewDidLoad() override;
    // Starts following the keyboard (until the screen is released).
    void viewWillAppear(bool animated) override;

    const std::shared_ptr<KeyboardInputView>& inputView() const { return m_inputView; }
    void setInputView(std::shared_ptr<KeyboardInputView> inputView) { m_inputView = std::move(inputView); }
    // Where the bar rests while the keyboard is hidden: true, 45 points above the bottom (in
    // sight); false (the default), just below the bottom edge.
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    platform::Rect keyboardRect() const { return m_keyboardRect; }
    void setKeyboardRect(const platform::Rect& rect) { m_keyboardRect = rect; }
    double animationDuration() const { return m_animationDuration; }
    void setAnimationDuration(double seconds) { m_animationDuration = seconds; }
    double previousTextViewContentHeight() const { return m_previousTextViewContentHeight; }
    void setPreviousTextViewContentHeight(double h) { m_previousTextViewContentHeight = h; }

    // Moves the bar over 0.25 seconds: state 0 on top of the keyboard, state 1 back to rest;
    // any other state does nothing. Subclasses override it to resize their table too.
    virtual void messageViewAnimationWithMessageRect(const platform::Rect& rect,
                                                     const platform::Rect& withMessageInputViewRect,
                                                     int andState);
    // Hooks: the bar grew or shrank; editing ended or a text was sent; a text to send.
    virtual void changeTable() {}
    virtual void endTable() {}
    virtual void sendMessage(const std::string& /*text*/) {}

    void keyboardWillShow(const platform::Notification& notification);
    void keyboardWillHide(const platform::Notification& notification);

    void inputTextViewDidBeginEditing(platform::TextView& messageInputTextView) override;
    void inputTextViewDidChange(platform::TextView& messageInputTextView) override;
    void inputTextViewDidEndEditing(platform::TextView& messageInputTextView) override;
    void didSendTextAction(platform::TextView& messageInputTextView) override;

  protected:
    void loadKeyBoard();

  private:
    // Records the keyboard's end frame and animation time from a keyboard notification.
    void recordKeyboard(const platform::Notification& notification);
    double restingY();

    std::shared_ptr<KeyboardInputView> m_inputView;
    platform::Rect m_keyboardRect;
    double m_animationDuration = 0;
    double m_previousTextViewContentHeight = 0;
    bool m_bounces = false;
    std::shared_ptr<platform::NotificationCenter::Token> m_willShow;
    std::shared_ptr<platform::NotificationCenter::Token> m_willHide;
};

} // namespace vuvar
