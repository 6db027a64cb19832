/*
 * Implements the state-keyed button. Setters store a title, colour or image under a raw
 * control-state bitmask. updateContent resolves the current state through lookup and pushes the
 * result into the label and image view created in the constructor. Only the background image is
 * drawn directly.
 */
#include "platform/ui/Button.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::shared_ptr<Button> Button::create(ButtonType type, const Rect& frame) {
    return platform::make<Button>(type, frame);
}

// Non-custom buttons copy the tint into their title colours here, once: normal is the tint,
// highlighted is the tint at 0.2 alpha, and disabled is a half-transparent grey. A custom button
// has no entries, so titleColorForState gives white.
Button::Button(CreateKey key, ButtonType type, const Rect& frame) : Control(key, frame), m_type(type) {
    setOpaque(false);
    m_imageView = ImageView::create();
    m_imageView->setContentMode(ContentMode::scaleAspectFit);
    m_titleLabel = Label::create();
    m_titleLabel->setFont(Font::system(15));
    m_titleLabel->setTextAlignment(TextAlignment::center);
    m_titleLabel->setLineBreakMode(LineBreakMode::truncateMiddle);
    addSubview(m_imageView);
    addSubview(m_titleLabel);
    if (type != ButtonType::custom) {
        m_titleColors[ControlStateNormal] = tintColor();
        m_titleColors[ControlStateHighlighted] = tintColor().withAlpha(0.2);
        m_titleColors[ControlStateDisabled] = Color{0.5, 0.5, 0.5, 0.5};
    }
    // These types are never smaller than 22x22: a frame of {0, 0, 10, 40} becomes {0, 0, 22, 40}.
    if (type == ButtonType::detailDisclosure || type == ButtonType::infoLight ||
        type == ButtonType::infoDark || type == ButtonType::contactAdd)
        setFrame({frame.x, frame.y, std::max(frame.width, 22.0), std::max(frame.height, 22.0)});
    updateContent();
}

// Tries the exact bitmask first, then selected and then highlighted (each only if that bit is in
// state), then normal, then fallback. With entries only for highlighted and normal, state
// highlighted|selected finds neither key and gets the highlighted value.
template <class T> T Button::lookup(const std::map<unsigned, T>& map, unsigned state, T fallback) {
    if (auto it = map.find(state); it != map.end()) return it->second;
    if (state & ControlStateSelected)
        if (auto it = map.find(ControlStateSelected); it != map.end()) return it->second;
    if (state & ControlStateHighlighted)
        if (auto it = map.find(ControlStateHighlighted); it != map.end()) return it->second;
    if (auto it = map.find(ControlStateNormal); it != map.end()) return it->second;
    return fallback;
}

void Button::setTitle(const std::string& title, unsigned state) {
    m_titles[state] = title;
    updateContent();
}

std::string Button::titleForState(unsigned state) const {
    return lookup(m_titles, state, std::string());
}

void Button::setTitleColor(Color color, unsigned state) {
    m_titleColors[state] = color;
    updateContent();
}

Color Button::titleColorForState(unsigned state) const {
    return lookup(m_titleColors, state, Color::white());
}

void Button::setImage(std::shared_ptr<Image> image, unsigned state) {
    m_images[state] = std::move(image);
    updateContent();
}

std::shared_ptr<Image> Button::imageForState(unsigned state) const {
    return lookup(m_images, state, std::shared_ptr<Image>());
}

void Button::setBackgroundImage(std::shared_ptr<Image> image, unsigned state) {
    // Does not refresh content, because the background is read only when drawing, through
    // currentBackgroundImage.
    m_backgroundImages[state] = std::move(image);
}

std::shared_ptr<Image> Button::backgroundImageForState(unsigned state) const {
    return lookup(m_backgroundImages, state, std::shared_ptr<Image>());
}

void Button::setContentEdgeInsets(EdgeInsets e) {
    m_contentInsets = e;
    // Insets change only geometry, so a layout pass is enough.
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(EdgeInsets e) {
    m_titleInsets = e;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(EdgeInsets e) {
    m_imageInsets = e;
    setNeedsLayout();
}

void Button::setEnabled(bool enabled) {
    // Enabling changes state(), so the title, colour and image are resolved again.
    Control::setEnabled(enabled);
    updateContent();
}

void Button::stateDidChange() {
    updateContent();
}

// Every content setter and each state change end here, so the subviews show what lookup gives for
// the current state. Layout follows because their sizes may differ.
void Button::updateContent() {
    unsigned s = state();
    m_titleLabel->setText(titleForState(s));
    m_titleLabel->setTextColor(titleColorForState(s));
    m_imageView->setImage(imageForState(s));
    setNeedsLayout();
}

Rect Button::contentRectForBounds(const Rect& b) const {
    return b.insetBy(m_contentInsets);
}

// Ignores the proposed size and leaves out title and image insets. A 20x20 image, a 40x18 title
// and insets {0, 4, 0, 4} give 68x20.
Size Button::sizeThatFits(Size) const {
    Size image = m_imageView->image() ? m_imageView->image()->size() : Size{};
    Size title = m_titleLabel->sizeThatFits({0, 0});
    Size s{image.width + title.width + m_contentInsets.left + m_contentInsets.right,
           std::max(image.height, title.height) + m_contentInsets.top + m_contentInsets.bottom};
    // An empty system button still has the phone's minimum height.
    if (m_type == ButtonType::system) s.height = std::max(s.height, 30.0);
    return s;
}

void Button::layoutSubviews() {
    Rect content = contentRectForBounds(bounds());
    Size image = m_imageView->image() ? m_imageView->image()->size() : Size{};
    // The image is clipped to the content rectangle, and the title gets only the width left beside
    // it. An empty title takes no room, so a lone image is aligned by itself.
    image.width = std::min(image.width, std::max(0.0, content.width));
    image.height = std::min(image.height, std::max(0.0, content.height));
    Size title = m_titleLabel->text().empty() ? Size{} : m_titleLabel->sizeThatFits({0, 0});
    title.width = std::min(title.width, std::max(0.0, content.width - image.width));
    title.height = std::min(title.height, std::max(0.0, content.height));

    // x is where the image-then-title group starts. Fill falls into the default case and is
    // centred.
    double total = image.width + title.width, x;
    switch (contentHorizontalAlignment()) {
    case ControlContentHorizontalAlignment::left:
        x = content.x;
        break;
    case ControlContentHorizontalAlignment::right:
        x = content.maxX() - total;
        break;
    default:
        x = content.x + (content.width - total) / 2;
        break;
    }
    auto y = [&](double h) {
        switch (contentVerticalAlignment()) {
        case ControlContentVerticalAlignment::top:
            return content.y;
        case ControlContentVerticalAlignment::bottom:
            return content.maxY() - h;
        default:
            return content.y + (content.height - h) / 2;
        }
    };
    Rect imageRect{x, y(image.height), image.width, image.height};
    Rect titleRect{x + image.width, y(title.height), title.width, title.height};
    // With fill and no image, the title frame spans the whole content width, so the label's own
    // alignment decides.
    if (contentHorizontalAlignment() == ControlContentHorizontalAlignment::fill && image.width == 0)
        titleRect = {content.x, titleRect.y, content.width, title.height};

    // The edge insets move each element: it keeps its size, centred in its rectangle inset by them
    // (and shrinks only if that rectangle is smaller).
    auto place = [](const Rect& r, const EdgeInsets& e, Size size) {
        // A 30x20 title in {0, 0, 30, 20} with title insets left 20, right -20 gets area {20, 0,
        // 30, 20}, so it moves 20 points right at the same size.
        Rect area = r.insetBy(e);
        double w = std::min(size.width, std::max(0.0, area.width));
        double h = std::min(size.height, std::max(0.0, area.height));
        return Rect{area.midX() - w / 2, area.midY() - h / 2, w, h};
    };
    m_imageView->setFrame(place(imageRect, m_imageInsets, image));
    m_titleLabel->setFrame(place(titleRect, m_titleInsets, title));
}

void Button::draw(Canvas& canvas, const Rect& rect) {
    // The background is stretched over the rect passed in; title and image are subviews and draw
    // themselves.
    if (auto background = currentBackgroundImage())
        canvas.drawImage(*background, rect, ContentMode::scaleToFill);
}

} // namespace platform
