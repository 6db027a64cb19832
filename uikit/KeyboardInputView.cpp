/*
 * Builds the input bar that sits above the keyboard and turns its text view's return key into a
 * Send action. create makes the shared bar before setup adds the text view, because
 * setMessageTextView registers the bar as the text view's delegate through sharedFrom. Editing
 * events from the text view arrive at the bar's TextViewDelegate overrides, which pass them to the
 * weakly held KeyboardInputViewDelegate. The owner calls adjustTextViewHeightBy as the text grows,
 * and that method sets the insets and the scroll position.
 */
#include "uikit/KeyboardInputView.h"

#include "platform/foundation/Lifetime.h"
#include "platform/ui/Device.h"
#include "uikit/NSStringCommon.h"
#include "uikit/UIColorCommon.h"

#include <algorithm>

namespace vuvar {

using namespace platform;

std::shared_ptr<KeyboardInputView> KeyboardInputView::create(const Rect& frame) {
    // setup runs only after make, once the bar is owned by a shared_ptr, since setMessageTextView
    // needs sharedFrom(this).
    auto bar = platform::make<KeyboardInputView>(frame);
    bar->setup();
    return bar;
}

KeyboardInputView::KeyboardInputView(platform::CreateKey key, const Rect& frame) : View(key, frame) {
    // The bar stretches with its superview's width and keeps its distance from the bottom edge.
    setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleTopMargin);
    setOpaque(true);
    setBackgroundColor(UIColorCommon::colorForBackgoundColor());
    layer().setBorderWidth(0.5);
    layer().setBorderColor(UIColorCommon::colorForLineColor());
}

double KeyboardInputView::textViewLineHeight() {
    return 30;
}

int KeyboardInputView::maxLines() {
    return Device::current().userInterfaceIdiom() == UserInterfaceIdiom::phone ? 3 : 8;
}

double KeyboardInputView::maxHeight() {
    // Worked values: a phone gives (3 + 1) x 30 = 120 points, a pad gives (8 + 1) x 30 = 270.
    return (maxLines() + 1) * textViewLineHeight();
}

void KeyboardInputView::setup() {
    double width = bounds().width;
    auto textView =
        KeyboardTextView::create({8, (kHeight - textViewLineHeight()) / 2, width - 16, textViewLineHeight()});
    textView->layer().setBorderWidth(0.45);
    textView->layer().setBorderColor(Color{0.8, 0.8, 0.8, 1});
    textView->layer().setCornerRadius(4.5);
    textView->setReturnKeyType(ReturnKeyType::send);
    textView->setEnablesReturnKeyAutomatically(true);
    textView->setShowsVerticalScrollIndicator(false);
    textView->setContentInset({0, 0, -4, 0});
    setMessageTextView(std::move(textView));
}

void KeyboardInputView::setMessageTextView(std::shared_ptr<KeyboardTextView> textView) {
    // The old text view leaves the view tree first, so the bar never holds two of them.
    if (m_messageTextView) m_messageTextView->removeFromSuperview();
    m_messageTextView = std::move(textView);
    // Passing null leaves the bar with no text view and no delegate link.
    if (!m_messageTextView) return;
    m_messageTextView->setDelegate(platform::sharedFrom<KeyboardInputView>(this));
    addSubview(m_messageTextView);
}

void KeyboardInputView::adjustTextViewHeightBy(double changeInHeight) {
    // Requires a text view to be set; this dereferences it without checking.
    auto& textView = *m_messageTextView;
    Rect frame = textView.frame();
    frame.height += changeInHeight;
    textView.setFrame(frame);

    // Takes the larger of the length estimate and the count of lines in the text. For example, 100
    // characters on a phone give 100 / 33 + 1 = 4.
    auto lines = std::max<std::size_t>(std::size_t(textView.numberOfLinesOfText()),
                                       NSStringCommon::numberOfLines(textView.text()));
    double inset = lines > 3 ? 4 : 0;
    textView.setContentInset({inset, 0, inset, 0});
    textView.setScrollEnabled(true);
    if (lines >= 4) {
        // Keep the end of the text, where the user types, in sight.
        double offset = std::max(0.0, textView.contentSize().height - textView.bounds().height);
        textView.setContentOffset({0, offset}, true);
        Rect text = textView.textRect();
        textView.scrollRectToVisible({text.x, std::max(0.0, text.maxY() - 1), 1, 1}, true);
    }
}

void KeyboardInputView::textViewDidBeginEditing(TextView& textView) {
    if (auto d = delegate()) d->inputTextViewDidBeginEditing(textView);
}

void KeyboardInputView::textViewDidChange(TextView& textView) {
    if (auto d = delegate()) d->inputTextViewDidChange(textView);
}

void KeyboardInputView::textViewDidEndEditing(TextView& textView) {
    if (auto d = delegate()) d->inputTextViewDidEndEditing(textView);
}

bool KeyboardInputView::textView_shouldChangeTextInRange(TextView& textView, TextRange,
                                                         const std::string& text) {
    // Only a replacement of exactly "\n", a return-key press, is intercepted; pasted text passes
    // through.
    if (text != "\n") return true;
    // Return is the Send key: it sends, it never breaks the line.
    if (auto d = delegate()) d->didSendTextAction(textView);
    // Refusing the change keeps the newline out of the text.
    return false;
}

} // namespace vuvar
