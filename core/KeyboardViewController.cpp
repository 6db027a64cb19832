/*
 * Builds the input bar when the view loads, registers for the keyboard's will-show and will-hide
 * notifications on the first appearance, and records the keyboard's end frame and animation time
 * from each one. The bar is lifted onto the keyboard when its text view is editing, and it grows
 * or shrinks upward as the text wraps, with the last content height kept as the baseline between
 * calls. Sending hands the text to sendMessage, clears the field and runs the change path again so
 * the bar shrinks back.
 */
#include "core/KeyboardViewController.h"

#include "platform/ui/Keyboard.h"
#include "uikit/UIDeviceCommon.h"

#include <algorithm>

namespace vuvar {

using namespace platform;

std::shared_ptr<KeyboardViewController> KeyboardViewController::create() {
    return platform::make<KeyboardViewController>();
}

KeyboardViewController::KeyboardViewController(platform::CreateKey key) : KZQPlainViewController(key) {}

void KeyboardViewController::viewDidLoad() {
    KZQPlainViewController::viewDidLoad();
    loadKeyBoard();
}

double KeyboardViewController::restingY() {
    // With bounces on, the bar's top sits kHeight above the bottom (view height 600 gives 600 -
    // kHeight); otherwise it sits at the bottom edge, out of sight.
    return view()->bounds().height - (m_bounces ? KeyboardInputView::kHeight : 0);
}

void KeyboardViewController::loadKeyBoard() {
    m_inputView =
        KeyboardInputView::create({0, restingY(), UIDeviceCommon::deviceWidth(), KeyboardInputView::kHeight});
    // The delegate must be held by shared_ptr, so the controller must have been made through
    // create, or shared_from_this fails.
    m_inputView->setDelegate(std::dynamic_pointer_cast<KeyboardViewController>(shared_from_this()));
    view()->addSubview(m_inputView);
}

void KeyboardViewController::viewWillAppear(bool animated) {
    KZQPlainViewController::viewWillAppear(animated);
    // A held token means the observers are already registered, so later appearances add no
    // duplicates.
    if (m_willShow) return;
    // The observations go with the screen, so they may refer to it by a plain pointer.
    auto& center = NotificationCenter::defaultCenter();
    m_willShow = center.addObserver(Keyboard::kWillShowNotification,
                                    [this](const Notification& n) { keyboardWillShow(n); });
    m_willHide = center.addObserver(Keyboard::kWillHideNotification,
                                    [this](const Notification& n) { keyboardWillHide(n); });
}

void KeyboardViewController::recordKeyboard(const Notification& notification) {
    const Json& info = notification.userInfo;
    // Malformed info leaves the earlier rect and duration in place; the rect changes only when all
    // four entries are numbers.
    if (!info.is_object()) return;
    if (auto frame = info.find(Keyboard::kFrameEndKey);
        frame != info.end() && frame->is_array() && frame->size() == 4) {
        bool numbers = std::all_of(frame->begin(), frame->end(), [](const Json& v) { return v.is_number(); });
        if (numbers)
            m_keyboardRect = {(*frame)[0].get<double>(), (*frame)[1].get<double>(), (*frame)[2].get<double>(),
                              (*frame)[3].get<double>()};
    }
    if (auto duration = info.find(Keyboard::kDurationKey); duration != info.end() && duration->is_number())
        m_animationDuration = duration->get<double>();
}

void KeyboardViewController::keyboardWillShow(const Notification& notification) {
    recordKeyboard(notification);
    // The bar moves only while its own text view is editing, not for keyboards raised by other
    // fields.
    if (m_inputView && m_inputView->messageTextView() && m_inputView->messageTextView()->isFirstResponder())
        messageViewAnimationWithMessageRect(m_keyboardRect, m_inputView->frame(), 0);
}

void KeyboardViewController::keyboardWillHide(const Notification& notification) {
    // The bar stays where it is: the subclass resigns the keyboard and moves it back itself.
    recordKeyboard(notification);
}

void KeyboardViewController::messageViewAnimationWithMessageRect(const Rect& rect,
                                                                 const Rect& withMessageInputViewRect,
                                                                 int andState) {
    if (!m_inputView || (andState != 0 && andState != 1)) return;
    Rect viewBounds = view()->bounds();
    double height = withMessageInputViewRect.height;
    // For state 0, with view height 800, keyboard height 300 and bar height 50, the bar's y is 800
    // - 300 - 50 = 450.
    Rect target = andState == 0 ? Rect{0, viewBounds.height - rect.height - height, viewBounds.width, height}
                                : Rect{0, restingY(), viewBounds.width, height};
    auto bar = m_inputView;
    View::animateWithDuration(Duration(0.25), [bar, target] { bar->setFrame(target); });
}

void KeyboardViewController::inputTextViewDidBeginEditing(TextView& messageInputTextView) {
    messageViewAnimationWithMessageRect(m_keyboardRect, m_inputView->frame(), 0);
    // Only the first editing session sets the baseline height; later ones keep the last height
    // reached.
    if (m_previousTextViewContentHeight == 0)
        m_previousTextViewContentHeight = messageInputTextView.contentSize().height;
}

void KeyboardViewController::inputTextViewDidChange(TextView& messageInputTextView) {
    double maxHeight = KeyboardInputView::maxHeight();
    double fits = messageInputTextView.sizeThatFits({messageInputTextView.frame().width, maxHeight}).height;
    double toHeight = std::min(fits, maxHeight);
    double previous = m_previousTextViewContentHeight;
    // The bar is already at its limit and the text is no smaller, so there is nothing to change.
    if (toHeight >= previous && previous == maxHeight) return;
    // For a baseline of 36, a fit of 54 and a limit of 90, the change is 18: the bar rises 18 and
    // grows 18.
    double change = std::min(toHeight - previous, maxHeight - previous);
    if (change == 0) return;

    auto bar = m_inputView;
    View::animateWithDuration(Duration(0.01), [this, bar, change] {
        // Shrink the text first so it never sticks out of the bar.
        if (change < 0) bar->adjustTextViewHeightBy(change);
        Rect frame = bar->frame();
        // Moving up by the same amount it grows keeps the bar's bottom edge fixed.
        frame.y -= change;
        frame.height += change;
        bar->setFrame(frame);
        if (change > 0) bar->adjustTextViewHeightBy(change);
        changeTable();
    });
    // Keeps the new height as the baseline that the next change is measured from.
    m_previousTextViewContentHeight = std::min(toHeight, maxHeight);
}

void KeyboardViewController::inputTextViewDidEndEditing(TextView&) {
    endTable();
}

void KeyboardViewController::didSendTextAction(TextView& messageInputTextView) {
    std::string text = messageInputTextView.text();
    if (text.empty()) return;
    sendMessage(text);
    messageInputTextView.setText("");
    // Running the change path on the empty text shrinks the bar back to a single line.
    inputTextViewDidChange(messageInputTextView);
    endTable();
}

} // namespace vuvar
