/*
 * Extends the text view with a placeholder it draws itself and a return key that can refuse to
 * work while the text is empty. An observer token registered in the constructor redraws the view
 * whenever its own text changes, and draw paints the placeholder over the base drawing only while
 * showsPlaceHolder holds. The placeholder setter shortens long text before storing it. The line
 * counts are estimates based only on text length.
 */
#include "uikit/KeyboardTextView.h"

#include "platform/ui/Device.h"
#include "uikit/NSStringCommon.h"
#include "uikit/TextCountLimit.h"
#include "uikit/UIFontCommon.h"

#include <any>

namespace vuvar {

using namespace platform;

std::shared_ptr<KeyboardTextView> KeyboardTextView::create(const Rect& frame) {
    return platform::make<KeyboardTextView>(frame);
}

KeyboardTextView::KeyboardTextView(platform::CreateKey key, const Rect& frame) : TextView(key, frame) {
    // Redraw on every change of the text so the placeholder shows or hides at once. The token
    // goes with the view, so the raw pointer never outlives it.
    m_textChanged = NotificationCenter::defaultCenter().addObserver(
        kTextDidChangeNotification, [this](const Notification& n) {
            // The pointer form of any_cast gives null when the notification's object is not a
            // shared_ptr<TextView>, so such notifications, and those from other views, are
            // ignored.
            auto sender = std::any_cast<std::shared_ptr<TextView>>(&n.object);
            if (sender && sender->get() == this) setNeedsDisplay();
        });
    setAutoresizingMask(AutoresizingFlexibleWidth);
    setScrollIndicatorInsets({10, 0, 10, 8});
    setContentInset({});
    setScrollEnabled(true);
    setScrollsToTop(false);
    setFont(UIFontCommon::fontForTextContentFont());
    setTextColor(Color::black());
    setBackgroundColor(Color::white());
    setTextAlignment(TextAlignment::left);
}

int KeyboardTextView::maxCharactersPerLine() {
    return Device::current().userInterfaceIdiom() == UserInterfaceIdiom::phone ? 33 : 109;
}

int KeyboardTextView::numberOfLinesForMessage(const std::string& text) {
    // Integer division: an empty text gives 1 line; on a phone 32 characters give 1 and 33 give 2.
    return int(NSStringCommon::length(text)) / maxCharactersPerLine() + 1;
}

int KeyboardTextView::numberOfLinesOfText() const {
    return numberOfLinesForMessage(text());
}

void KeyboardTextView::setPlaceHolder(const std::string& placeHolder) {
    // m_placeHolder stores the shortened text, so setting the same long text again does not stop
    // at this check.
    if (placeHolder == m_placeHolder) return;
    std::string shown = placeHolder;
    auto perLine = std::size_t(maxCharactersPerLine());
    if (NSStringCommon::length(placeHolder) > perLine) {
        // On a phone, a 40-character text keeps its first 33 - 8 = 25 characters, trimmed, and
        // then "..." is added.
        shown = NSStringCommon::stringByTrimingWhitespace(TextCountLimit::prefix(placeHolder, perLine - 8));
        shown += "...";
    }
    m_placeHolder = shown;
    setNeedsDisplay();
}

void KeyboardTextView::setPlaceHolderTextColor(Color color) {
    if (color == m_placeHolderTextColor) return;
    m_placeHolderTextColor = color;
    setNeedsDisplay();
}

void KeyboardTextView::returnKeyPressed() {
    // A disabled return key cannot be pressed.
    if (m_enablesReturnKeyAutomatically && !hasText()) return;
    TextView::returnKeyPressed();
}

void KeyboardTextView::draw(Canvas& canvas, const Rect& rect) {
    // The base text is drawn first, so the placeholder is painted on top of it.
    TextView::draw(canvas, rect);
    if (!showsPlaceHolder()) return;
    TextStyle style;
    style.font = font();
    style.color = m_placeHolderTextColor;
    style.alignment = textAlignment();
    style.lineBreakMode = LineBreakMode::truncateTail;
    style.numberOfLines = 1;
    // The placeholder is drawn as a single tail-truncated line at a fixed offset of 10, 7.
    canvas.drawText(m_placeHolder, {10, 7, rect.width, rect.height}, style);
}

} // namespace vuvar
