/*
 * The bar placed above the keyboard while a text input is edited. The constructor builds two
 * chevron arrows, a centred grey title and a bold "完成" button, then wires each button to the
 * matching std::function member. Both arrows keep a pointer to m_itemColor and read it every time
 * they draw, so setItemColor only has to restyle "完成". setCanMove greys out an arrow by disabling
 * it, layoutSubviews places the four parts from the current bounds, and a hairline is drawn along
 * the top.
 */
#include "platform/services/KeyboardToolbar.h"

namespace platform {

namespace {

constexpr double kArrowWidth = 44;
constexpr double kDoneWidth = 64;
const Color kBarColor = Color::fromRGB255(247, 247, 247);
const Color kHairline = Color::fromRGB255(178, 178, 178);
const Color kDisabled = Color::fromRGB255(199, 199, 204);

// An arrow button drawn as a chevron (pointing up for previous, down for next).
std::shared_ptr<Button> arrowButton(bool up, const Color* color) {
    auto button = Button::create(ButtonType::custom, {0, 0, kArrowWidth, KeyboardToolbar::kHeight});
    button->setDrawHook([up, color](View& view, Canvas& canvas, const Rect& b) {
        auto& self = static_cast<Button&>(view);
        const Point c = b.center();
        // d flips the chevron. The tip is at c.y + 4·d and the two ends at c.y − 4·d, so d = −1
        // puts the tip on the smaller-y side.
        const double d = up ? -1 : 1;
        canvas.setLineWidth(2);
        canvas.beginPath();
        canvas.moveTo({c.x - 8, c.y - 4 * d});
        canvas.lineTo({c.x, c.y + 4 * d});
        canvas.lineTo({c.x + 8, c.y - 4 * d});
        // A disabled arrow is grey whatever the item colour is. A pressed arrow keeps its colour
        // at 30% alpha.
        Color ink = self.isEnabled() ? *color : kDisabled;
        canvas.strokePath(self.isHighlighted() ? ink.withAlpha(0.3) : ink);
    });
    return button;
}

} // namespace

std::shared_ptr<KeyboardToolbar> KeyboardToolbar::create() {
    return platform::make<KeyboardToolbar>();
}

// The 320-point width is only a starting size. layoutSubviews recomputes every frame from the
// actual bounds.
KeyboardToolbar::KeyboardToolbar(CreateKey key) : View(key, {0, 0, 320, kHeight}) {
    setBackgroundColor(kBarColor);
    m_previous = arrowButton(true, &m_itemColor);
    m_previous->setAccessibilityIdentifier(kPreviousIdentifier);
    m_next = arrowButton(false, &m_itemColor);
    m_next->setAccessibilityIdentifier(kNextIdentifier);
    m_title = Label::create("", Font::system(13));
    m_title->setTextColor(Color::fromRGB255(128, 128, 128));
    m_title->setTextAlignment(TextAlignment::center);
    m_done = Button::create(ButtonType::custom, {0, 0, kDoneWidth, kHeight});
    m_done->setTitle(kDoneTitle);
    m_done->titleLabel()->setFont(Font::boldSystem(17));
    // Each button runs its handler as it is when tapped.
    for (auto [button, handler] :
         {std::pair{m_previous, &KeyboardToolbar::onPrevious}, std::pair{m_next, &KeyboardToolbar::onNext},
          std::pair{m_done, &KeyboardToolbar::onDone}})
        button->addTarget(
            [this, handler = handler] {
                // The member is looked up when the tap happens, so a handler assigned after
                // construction is used. A tap on a button whose handler is empty does nothing.
                if (this->*handler) (this->*handler)();
            },
            ControlEventTouchUpInside);
    for (auto& v : std::initializer_list<std::shared_ptr<View>>{m_previous, m_next, m_title, m_done})
        addSubview(v);
    // This gives "完成" the default black title before any caller picks a colour.
    setItemColor(m_itemColor);
}

void KeyboardToolbar::setCanMove(bool previous, bool next) {
    m_previous->setEnabled(previous);
    m_next->setEnabled(next);
}

void KeyboardToolbar::setItemColor(Color color) {
    m_itemColor = color;
    m_done->setTitleColor(color);
    m_done->setTitleColor(color.withAlpha(0.3), ControlStateHighlighted);
}

void KeyboardToolbar::layoutSubviews() {
    Rect b = bounds();
    m_previous->setFrame({b.x + 4, b.y, kArrowWidth, b.height});
    m_next->setFrame({b.x + 4 + kArrowWidth, b.y, kArrowWidth, b.height});
    m_done->setFrame({b.maxX() - kDoneWidth - 4, b.y, kDoneWidth, b.height});
    // The title is centred on the bar, between the arrows and "完成".
    double side = 4 + std::max(2 * kArrowWidth, kDoneWidth) + 4;
    m_title->setFrame({b.x + side, b.y, std::max(0.0, b.width - 2 * side), b.height});
}

void KeyboardToolbar::drawOverSubviews(Canvas& canvas, const Rect& rect) {
    // This is a 0.5-point line at the top of the drawn rect, painted over the subviews.
    canvas.fillRect({rect.x, rect.y, rect.width, 0.5}, kHairline);
}

} // namespace platform
