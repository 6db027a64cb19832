/*
 * Builds and runs the alert. A full-window dimmed view holds an AlertBox that carries the title
 * and message labels, the text fields of the input styles, and one button per title. Adding a
 * title rebuilds all the buttons. layoutSubviews stacks everything downward in the box, computes
 * the separator lines AlertBox draws, and centres the box. show adds the alert to the key window's
 * overlays and fades it in. A button tap tells the delegate, then the clicked handler, then
 * dismisses, which fades the alert out and removes it in the animation's completion.
 */
#include "platform/ui/AlertView.h"

#include "platform/gfx/TextLayout.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform {

namespace {

constexpr double kButtonHeight = 44;
constexpr double kFieldHeight = 26;
const Color kAlertLineColor{0.8, 0.8, 0.82, 1};

// The white box; it draws the lines between the buttons.
class AlertBox : public View {
  public:
    using View::View;
    // Separator rectangles refilled by each layout pass; they are drawn over the subviews, so the
    // buttons' backgrounds cannot cover them.
    std::vector<Rect> lines;
    void drawOverSubviews(Canvas& canvas, const Rect&) override {
        for (const Rect& r : lines)
            canvas.fillRect(r, kAlertLineColor);
    }
};

} // namespace

std::shared_ptr<AlertView> AlertView::create(const std::string& title, const std::string& message,
                                             std::weak_ptr<AlertViewDelegate> delegate,
                                             const std::string& cancelButtonTitle,
                                             const std::vector<std::string>& otherButtonTitles) {
    auto alert = platform::make<AlertView>();
    alert->setTitle(title);
    alert->setMessage(message);
    alert->setDelegate(std::move(delegate));
    // Adding the cancel title first gives it index 0, ahead of every other title.
    if (!cancelButtonTitle.empty()) alert->setCancelButtonIndex(alert->addButtonWithTitle(cancelButtonTitle));
    for (const auto& t : otherButtonTitles)
        alert->addButtonWithTitle(t);
    return alert;
}

AlertView::AlertView(CreateKey key) : View(key) {
    setBackgroundColor(Color::black().withAlpha(0.4));
    setAutoresizingMask(AutoresizingFlexibleSize);
    m_box = platform::make<AlertBox>();
    m_box->setBackgroundColor(Color::white());
    m_box->layer().setCornerRadius(7);
    m_box->setClipsToBounds(true);
    addSubview(m_box);
    m_titleLabel = Label::create();
    m_titleLabel->setFont(Font::boldSystem(17));
    m_titleLabel->setTextAlignment(TextAlignment::center);
    m_titleLabel->setNumberOfLines(0);
    m_messageLabel = Label::create();
    m_messageLabel->setFont(Font::system(13));
    m_messageLabel->setTextAlignment(TextAlignment::center);
    m_messageLabel->setNumberOfLines(0);
    m_box->addSubview(m_titleLabel);
    m_box->addSubview(m_messageLabel);
}

void AlertView::setTitle(const std::string& t) {
    m_title = t;
    m_titleLabel->setText(t);
    setNeedsLayout();
}

void AlertView::setMessage(const std::string& m) {
    m_message = m;
    m_messageLabel->setText(m);
    setNeedsLayout();
}

int AlertView::addButtonWithTitle(const std::string& title) {
    m_buttonTitles.push_back(title);
    rebuildButtons();
    // Indexes follow insertion order, so the new title's index is the last one.
    return int(m_buttonTitles.size()) - 1;
}

std::string AlertView::buttonTitleAtIndex(int index) const {
    return index >= 0 && index < int(m_buttonTitles.size()) ? m_buttonTitles[std::size_t(index)]
                                                            : std::string();
}

int AlertView::firstOtherButtonIndex() const {
    for (int i = 0; i < int(m_buttonTitles.size()); ++i)
        if (i != m_cancelIndex) return i;
    return -1;
}

void AlertView::setAlertViewStyle(AlertViewStyle s) {
    m_style = s;
    for (auto& f : m_fields)
        f->removeFromSuperview();
    m_fields.clear();
    // Each style change discards the old fields and their text. loginAndPasswordInput gives two
    // fields, the second one secure; the other input styles give one.
    int count = s == AlertViewStyle::defaultStyle ? 0 : s == AlertViewStyle::loginAndPasswordInput ? 2 : 1;
    for (int i = 0; i < count; ++i) {
        auto field = TextField::create();
        field->setFont(Font::system(13));
        field->setBorderStyle(TextBorderStyle::line);
        field->layer().setBorderColor(kAlertLineColor);
        bool secure =
            s == AlertViewStyle::secureTextInput || (s == AlertViewStyle::loginAndPasswordInput && i == 1);
        field->setSecureTextEntry(secure);
        m_box->addSubview(field);
        m_fields.push_back(field);
    }
    setNeedsLayout();
}

std::shared_ptr<TextField> AlertView::textFieldAtIndex(int index) const {
    return index >= 0 && index < int(m_fields.size()) ? m_fields[std::size_t(index)] : nullptr;
}

void AlertView::rebuildButtons() {
    for (auto& b : m_buttons)
        b->removeFromSuperview();
    m_buttons.clear();
    for (int i = 0; i < int(m_buttonTitles.size()); ++i) {
        auto button = Button::create(ButtonType::system);
        button->setTitle(m_buttonTitles[std::size_t(i)]);
        button->titleLabel()->setFont(Font::system(17));
        std::weak_ptr<View> weak = weak_from_this();
        button->addTarget(
            [this, i, weak] {
                // The lock only checks that the alert still exists; buttonTapped then runs through
                // the captured this.
                if (weak.lock()) buttonTapped(i);
            },
            ControlEventTouchUpInside);
        m_box->addSubview(button);
        m_buttons.push_back(button);
    }
    setNeedsLayout();
}

void AlertView::buttonTapped(int index) {
    // Keeps the alert alive through the callbacks, which may drop its other references.
    auto keep = shared_from_this();
    if (auto d = delegate()) d->alertView_clickedButtonAtIndex(*this, index);
    if (m_clicked) m_clicked(*this, index);
    // Does nothing if a callback already dismissed the alert.
    dismissWithClickedButtonIndex(index, true);
}

bool AlertView::show() {
    auto window = Window::keyWindow();
    // An alert already shown also returns false and is not added to the overlays again.
    if (!window || m_visible) return false;
    auto keep = shared_from_this();
    if (auto d = delegate()) d->willPresentAlertView(*this);
    setFrame(window->bounds());
    setUserInteractionEnabled(true);
    window->addOverlay(shared_from_this(), Window::kAlertLevel);
    m_visible = true;
    layoutIfNeeded();
    // It fades in, its box coming up from a little larger.
    View::performWithoutAnimation([this] {
        setAlpha(0);
        m_box->setTransform(AffineTransform::scale(1.2, 1.2));
    });
    View::animateWithDuration(kFadeDuration, [this] {
        setAlpha(1);
        m_box->setTransform(AffineTransform::identity());
    });
    // The first field takes the keyboard so typing can start at once.
    if (!m_fields.empty()) m_fields.front()->becomeFirstResponder();
    if (auto d = delegate()) d->didPresentAlertView(*this);
    return true;
}

void AlertView::dismissWithClickedButtonIndex(int buttonIndex, bool) {
    if (!m_visible) return;
    auto keep = shared_from_this();
    if (auto d = delegate()) d->alertView_willDismissWithButtonIndex(*this, buttonIndex);
    // Cleared before the fade so show is allowed during it; the completion then finds m_visible
    // set and keeps the alert.
    m_visible = false;
    // Ends editing in any field so the keyboard goes with the alert.
    endEditing(true);
    // It fades out; meanwhile nothing on it takes touches.
    setUserInteractionEnabled(false);
    View::animateWithDuration(
        kFadeDuration, [this] { setAlpha(0); },
        [keep = platform::sharedFrom<AlertView>(this)](bool) {
            if (keep->m_visible) return; // shown again meanwhile
            keep->removeFromSuperview();
            keep->setAlpha(1);
            keep->setUserInteractionEnabled(true);
        });
    // The didDismiss call comes as the fade starts, before the alert leaves the window.
    if (auto d = delegate()) d->alertView_didDismissWithButtonIndex(*this, buttonIndex);
}

std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts() {
    std::vector<std::shared_ptr<AlertView>> alerts;
    if (auto window = Window::keyWindow())
        for (auto& v : window->overlays())
            if (auto alert = std::dynamic_pointer_cast<AlertView>(v); alert && alert->isVisible())
                alerts.push_back(alert);
    return alerts;
}

Rect AlertView::boxFrame() const {
    return m_box->frame();
}

void AlertView::layoutSubviews() {
    Rect b = bounds();
    double inner = kWidth - 32;
    double y = 20;
    if (!m_title.empty()) {
        double h = m_titleLabel->sizeThatFits({inner, 0}).height;
        m_titleLabel->setFrame({16, y, inner, h});
        y += h + 4;
    } else {
        m_titleLabel->setFrame({});
    }
    if (!m_message.empty()) {
        // A long message shows the lines that leave the fields and the buttons on the screen (above
        // the keyboard when typing): whatever its length, the alert can be answered.
        const int n = int(m_buttons.size());
        // below is the height under the message: each field's 8-point gap and 26-point height, a
        // 16-point gap, then one row for two buttons side by side or one row per button otherwise.
        // Example: one field and three buttons give 34 + 16 + 132 = 182.
        const double below =
            double(m_fields.size()) * (8 + kFieldHeight) + 16 + (n == 2 ? 1 : n) * kButtonHeight;
        // With text fields, the usable height is 216 points less than the bounds.
        const double screen = m_fields.empty() ? b.height : b.height - 216;
        // room is what remains after the 20-point bottom allowance, the title and the content
        // below, but never less than one line. Example: height 568, no fields, title ending at y
        // 45, two buttons: 568 - 20 - 45 - 4 - 60 = 439.
        const double room =
            std::max(TextLayout::lineHeight(m_messageLabel->font()), screen - 20 - y - 4 - below);
        // A message taller than room is cut to room; a shorter one keeps its fitted height.
        double h = std::min(m_messageLabel->sizeThatFits({inner, 0}).height, room);
        m_messageLabel->setFrame({16, y, inner, h});
        y += h + 4;
    } else {
        m_messageLabel->setFrame({});
    }
    for (auto& f : m_fields) {
        y += 8;
        f->setFrame({16, y, inner, kFieldHeight});
        y += kFieldHeight;
    }
    y += 16;

    // The cast holds because the constructor creates m_box as an AlertBox.
    auto* box = static_cast<AlertBox*>(m_box.get());
    box->lines.clear();
    int n = int(m_buttons.size());
    if (n == 2) {
        // Side by side, cancel on the left.
        int left = m_cancelIndex == 1 ? 1 : 0;
        box->lines.push_back({0, y, kWidth, 0.5});
        box->lines.push_back({kWidth / 2, y, 0.5, kButtonHeight});
        m_buttons[std::size_t(left)]->setFrame({0, y, kWidth / 2, kButtonHeight});
        m_buttons[std::size_t(1 - left)]->setFrame({kWidth / 2, y, kWidth / 2, kButtonHeight});
        y += kButtonHeight;
    } else {
        // Stacked, the cancel button last.
        std::vector<int> order;
        for (int i = 0; i < n; ++i)
            if (i != m_cancelIndex) order.push_back(i);
        // The range check keeps a cancel index set out of range through setCancelButtonIndex out
        // of the order.
        if (m_cancelIndex >= 0 && m_cancelIndex < n) order.push_back(m_cancelIndex);
        for (int i : order) {
            box->lines.push_back({0, y, kWidth, 0.5});
            m_buttons[std::size_t(i)]->setFrame({0, y, kWidth, kButtonHeight});
            y += kButtonHeight;
        }
    }
    // Bold is applied on each layout; rebuildButtons recreates the buttons with the plain font, so
    // a rebuilt cancel button gets bold back here.
    if (m_cancelIndex >= 0 && m_cancelIndex < n)
        m_buttons[std::size_t(m_cancelIndex)]->titleLabel()->setFont(Font::boldSystem(17));
    // The box ends where the last row ends, with no margin below the buttons.
    double height = y;
    double centerY = b.midY();
    // Above the keyboard when typing into it.
    if (!m_fields.empty()) centerY = std::min(centerY, (b.height - 216) / 2 + 10);
    // The top is clamped at 0, so a box taller than the room starts at the window's top rather
    // than above it.
    m_box->setFrame({b.midX() - kWidth / 2, std::max(0.0, centerY - height / 2), kWidth, height});
}

} // namespace platform
