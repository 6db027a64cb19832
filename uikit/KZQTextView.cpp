/*
 * A text view with a placeholder label as a subview and an optional length limit, both driven by
 * one text-change observer that acts only on this view's notifications. Text set in code updates
 * the placeholder through setPlaceholderTextShow, and typing updates it through
 * didTextViewEditTexting. layoutSubviews places the label again each time the setters ask for
 * layout.
 */
#include "uikit/KZQTextView.h"

#include "uikit/NSStringCommon.h"
#include "uikit/TextCountLimit.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIFontCommon.h"

#include <algorithm>
#include <any>

namespace vuvar {

using namespace platform;

std::shared_ptr<KZQTextView> KZQTextView::create(const Rect& frame) {
    return platform::make<KZQTextView>(frame);
}

KZQTextView::KZQTextView(platform::CreateKey key, const Rect& frame)
    : TextView(key, frame), m_placeholderColor(UIColorCommon::colorForPlaceholderColor()) {
    setAlwaysBounceVertical(true);
    setBounces(false);

    m_placeholderLabel = KZQLabel::createForTips();
    m_placeholderLabel->setTextColor(m_placeholderColor);
    m_placeholderLabel->setFont(UIFontCommon::fontForTextContentFont());
    m_placeholderLabel->setNumberOfLines(0);
    addSubview(m_placeholderLabel);

    setTextColor(UIColorCommon::colorForTextDuplicateBlackColor());
    // This is the base setter: the label already got the same font above, so only the text's font
    // is set here.
    TextView::setFont(UIFontCommon::fontForTextContentFont());

    // The token goes with the view, so the raw pointer never outlives it.
    m_textChanged = NotificationCenter::defaultCenter().addObserver(
        kTextDidChangeNotification, [this](const Notification& n) {
            auto sender = std::any_cast<std::shared_ptr<TextView>>(&n.object);
            if (sender && sender->get() == this) didTextViewEditTexting();
        });
}

void KZQTextView::setPlaceholder(const std::string& placeholder) {
    m_placeholder = placeholder;
    if (m_placeholderLabel) m_placeholderLabel->setText(placeholder);
    setNeedsLayout();
}

void KZQTextView::setPlaceholderColor(Color color) {
    m_placeholderColor = color;
    if (m_placeholderLabel) m_placeholderLabel->setTextColor(color);
    setNeedsLayout();
}

void KZQTextView::setPlaceholderLabel(std::shared_ptr<KZQLabel> label) {
    // The old label leaves the view. Passing null leaves no placeholder, and the other setters
    // then skip the label.
    if (m_placeholderLabel) m_placeholderLabel->removeFromSuperview();
    m_placeholderLabel = std::move(label);
    if (m_placeholderLabel) addSubview(m_placeholderLabel);
    setNeedsLayout();
}

void KZQTextView::setFont(const Font& font) {
    TextView::setFont(font);
    if (m_placeholderLabel) m_placeholderLabel->setFont(font);
    setNeedsLayout();
}

void KZQTextView::setText(const std::string& text) {
    TextView::setText(text);
    setPlaceholderTextShow();
}

void KZQTextView::setAttributedText(const std::string& text, std::vector<platform::TextRun> runs) {
    TextView::setAttributedText(text, std::move(runs));
    setPlaceholderTextShow();
}

void KZQTextView::didTextViewEditTexting() {
    // The placeholder is updated before the limit. A cut goes through TextView::setText, which
    // skips this class's own placeholder check.
    if (m_placeholderLabel) m_placeholderLabel->setHidden(!text().empty());
    // While an input method composes, the limit waits for the composed text.
    if (m_maxTextCount > 0 && !markedTextRange() &&
        NSStringCommon::length(text()) > std::size_t(m_maxTextCount))
        TextView::setText(TextCountLimit::prefix(text(), std::size_t(m_maxTextCount)));
}

void KZQTextView::setPlaceholderTextShow() {
    if (m_placeholderLabel) m_placeholderLabel->setHidden(hasText());
}

void KZQTextView::layoutSubviews() {
    TextView::layoutSubviews();
    if (!m_placeholderLabel) return;
    double width = bounds().width - 10;
    Size fits = m_placeholderLabel->sizeThatFits({width, 0});
    // Example: bounds 300 points wide give a 290-point limit. The label then sits 5 points in and
    // 7 down, no wider than 290 and as tall as its text needs at that width.
    m_placeholderLabel->setFrame({5, 7, std::min(fits.width, width), fits.height});
}

} // namespace vuvar
