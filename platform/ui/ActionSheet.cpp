/*
 * Builds and runs the action sheet view. create adds the buttons in platform order and records the
 * destructive and cancel indexes that styling and layout later read. showInView puts the sheet
 * into the key window's overlays, lays it out, and animates every subview but the backdrop up from
 * below the bottom edge while the backdrop fades in. Dismissal animates the reverse and removes
 * the sheet in the animation's completion. A tap goes through buttonTapped, which tells the
 * delegate, then the clicked handler, then dismisses; m_visible gates taps, showing and dismissal.
 */
#include "platform/ui/ActionSheet.h"

#include "platform/ui/Window.h"

#include <algorithm>

namespace platform {

namespace {

const Color kSheetColor = Color::white().withAlpha(0.97);
const Color kDarkSheetColor = Color::fromHex(0x2B2B2B);
const Color kButtonColor = Color::fromHex(0x007AFF);
const Color kDestructiveColor = Color::fromHex(0xFF3B30);
constexpr double kTitleHeight = 44;

} // namespace

std::shared_ptr<ActionSheet> ActionSheet::create(const std::string& title,
                                                 std::weak_ptr<ActionSheetDelegate> delegate,
                                                 const std::string& cancelButtonTitle,
                                                 const std::string& destructiveButtonTitle,
                                                 const std::vector<std::string>& otherButtonTitles) {
    auto sheet = make<ActionSheet>();
    sheet->m_title = title;
    sheet->m_titleLabel->setText(title);
    sheet->m_delegate = std::move(delegate);
    // The order fixes the indexes: with a destructive title, other titles {A, B} and a cancel
    // title, the destructive gets 0, A 1, B 2 and cancel 3.
    if (!destructiveButtonTitle.empty())
        sheet->m_destructiveIndex = sheet->addButtonWithTitle(destructiveButtonTitle);
    for (const auto& t : otherButtonTitles)
        sheet->addButtonWithTitle(t);
    if (!cancelButtonTitle.empty()) sheet->m_cancelIndex = sheet->addButtonWithTitle(cancelButtonTitle);
    return sheet;
}

ActionSheet::ActionSheet(CreateKey key) : View(key) {
    setAutoresizingMask(AutoresizingFlexibleSize);
    // The dimming behind the sheet, which fades while the buttons slide.
    m_backdrop = View::create();
    m_backdrop->setBackgroundColor(Color::black().withAlpha(0.4));
    m_backdrop->setAutoresizingMask(AutoresizingFlexibleSize);
    addSubview(m_backdrop);
    m_titleLabel = Label::create();
    m_titleLabel->setFont(Font::system(13));
    m_titleLabel->setTextColor(Color::fromHex(0x8F8E94));
    m_titleLabel->setTextAlignment(TextAlignment::center);
    m_titleLabel->setBackgroundColor(kSheetColor);
    addSubview(m_titleLabel);
}

int ActionSheet::addButtonWithTitle(const std::string& title) {
    int index = int(m_titles.size());
    m_titles.push_back(title);
    auto button = Button::create(ButtonType::custom);
    button->setTitle(title);
    button->titleLabel()->setFont(Font::system(20));
    // The button's target holds the sheet weakly, so the button it owns does not keep the sheet
    // alive; a tap after the sheet is gone does nothing.
    std::weak_ptr<View> weak = weak_from_this();
    button->addTarget(
        [weak, index] {
            if (auto self = std::static_pointer_cast<ActionSheet>(weak.lock())) self->buttonTapped(index);
        },
        ControlEventTouchUpInside);
    m_buttons.push_back(button);
    addSubview(button);
    // Restyling all buttons on each addition is what gives earlier buttons the colour or bold font
    // of an index recorded after their own call returned.
    setActionSheetStyle(m_style);
    return index;
}

std::string ActionSheet::buttonTitleAtIndex(int index) const {
    // Out-of-range indexes, including -1 for a missing cancel or destructive button, give an empty
    // title.
    return index >= 0 && index < int(m_titles.size()) ? m_titles[std::size_t(index)] : std::string();
}

void ActionSheet::setActionSheetStyle(ActionSheetStyle style) {
    m_style = style;
    // automatic and defaultStyle both give the light look.
    bool dark = style == ActionSheetStyle::blackTranslucent || style == ActionSheetStyle::blackOpaque;
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        auto& button = m_buttons[i];
        button->setBackgroundColor(dark ? kDarkSheetColor : kSheetColor);
        // The destructive colour wins over the style; the cancel button differs only by its bold
        // font.
        Color color = int(i) == m_destructiveIndex ? kDestructiveColor : dark ? Color::white() : kButtonColor;
        button->setTitleColor(color);
        button->setTitleColor(color.withAlpha(0.5), ControlStateHighlighted);
        button->titleLabel()->setFont(int(i) == m_cancelIndex ? Font::boldSystem(20) : Font::system(20));
    }
    m_titleLabel->setBackgroundColor(dark ? kDarkSheetColor : kSheetColor);
}

bool ActionSheet::showInView(const std::shared_ptr<View>&) {
    auto window = Window::keyWindow();
    // A sheet already shown is not added to the overlays a second time.
    if (!window || m_visible) return false;
    setUserInteractionEnabled(true);
    setFrame(window->bounds());
    m_backdrop->setFrame(bounds());
    window->addOverlay(shared_from_this(), Window::kAlertLevel);
    m_visible = true;
    // Laid out in place, then moved below the edge to slide up from there.
    View::performWithoutAnimation([this] {
        for (const auto& sub : subviews())
            sub->setTransform(AffineTransform::identity());
    });
    setNeedsLayout();
    layoutIfNeeded();
    // The buttons slide up from the bottom edge over the dimming.
    View::performWithoutAnimation([this] { slide(false); });
    View::animateWithDuration(kSlideDuration, Duration(0), AnimationOptionCurveEaseOut,
                              [this] { slide(true); });
    return true;
}

void ActionSheet::slide(bool shown) {
    // top starts at the bottom edge and becomes the highest y of any visible part except the
    // backdrop; moving every part down by height - top puts that edge exactly at the bottom.
    // Example: height 800 and topmost part at y 600 move everything down 200.
    double top = bounds().height;
    for (const auto& sub : subviews())
        if (sub != m_backdrop && !sub->isHidden()) top = std::min(top, sub->frame().y);
    auto place = shown ? AffineTransform::identity() : AffineTransform::translation(0, bounds().height - top);
    for (const auto& sub : subviews())
        if (sub != m_backdrop) sub->setTransform(place);
    m_backdrop->setAlpha(shown ? 1 : 0);
}

void ActionSheet::layoutSubviews() {
    Rect b = bounds();
    double width = b.width - 2 * kMargin;
    // Frames stack upward from the bottom margin. Example: height 800, a cancel, two other buttons
    // and a title: cancel at y 735, the margin leaves y at 727, the other buttons at 670 and 613,
    // the title at 569.
    double y = b.height - kMargin;
    // The cancel button stands apart at the bottom, the others above it in order.
    if (m_cancelIndex >= 0) {
        y -= kButtonHeight;
        m_buttons[std::size_t(m_cancelIndex)]->setFrame({kMargin, y, width, kButtonHeight});
        m_buttons[std::size_t(m_cancelIndex)]->layer().setCornerRadius(4);
        y -= kMargin;
    }
    for (int i = int(m_buttons.size()) - 1; i >= 0; --i) {
        if (i == m_cancelIndex) continue;
        y -= kButtonHeight;
        // Half a point less height leaves a half-point gap between each button and the one below
        // it.
        m_buttons[std::size_t(i)]->setFrame({kMargin, y, width, kButtonHeight - 0.5});
    }
    // With no title the label is hidden and takes no height in the column.
    m_titleLabel->setHidden(m_title.empty());
    if (!m_title.empty()) {
        y -= kTitleHeight;
        m_titleLabel->setFrame({kMargin, y, width, kTitleHeight - 0.5});
    }
}

void ActionSheet::buttonTapped(int index) {
    // Taps on a sheet already sliding away are ignored.
    if (!m_visible) return;
    // Held so the sheet outlives this call even if the delegate or handler drops its other
    // references.
    auto keep = shared_from_this();
    if (auto d = delegate()) d->actionSheet_clickedButtonAtIndex(*this, index);
    if (m_clicked) m_clicked(*this, index);
    dismissWithClickedButtonIndex(index, true);
}

void ActionSheet::dismissWithClickedButtonIndex(int buttonIndex, bool) {
    if (!m_visible) return;
    auto keep = shared_from_this();
    // Cleared first so a second dismiss does nothing and showInView during the slide is allowed;
    // the completion then finds m_visible set and leaves the sheet in place.
    m_visible = false;
    // It leaves sliding down; meanwhile nothing on it takes touches.
    setUserInteractionEnabled(false);
    View::animateWithDuration(
        kSlideDuration, Duration(0), AnimationOptionCurveEaseIn, [this] { slide(false); },
        [keep = platform::sharedFrom<ActionSheet>(this)](bool) {
            if (keep->m_visible) return; // shown again meanwhile
            keep->removeFromSuperview();
            keep->setUserInteractionEnabled(true);
        });
    // The delegate hears of the dismissal as the slide starts, before the sheet leaves the window.
    if (auto d = delegate()) d->actionSheet_didDismissWithButtonIndex(*this, buttonIndex);
}

bool ActionSheet::clickButtonWithTitle(const std::string& title) {
    if (!m_visible) return false;
    // Titles can repeat; the lowest matching index is the one tapped.
    for (int i = 0; i < int(m_titles.size()); ++i)
        if (m_titles[std::size_t(i)] == title) {
            buttonTapped(i);
            return true;
        }
    return false;
}

std::vector<std::shared_ptr<ActionSheet>> ActionSheet::visibleActionSheets() {
    std::vector<std::shared_ptr<ActionSheet>> sheets;
    if (auto window = Window::keyWindow())
        for (auto& v : window->overlays())
            if (auto sheet = std::dynamic_pointer_cast<ActionSheet>(v); sheet && sheet->isVisible())
                sheets.push_back(sheet);
    return sheets;
}

} // namespace platform
