/*
 * Builds a custom button with the given picture for its normal state and adds a small grey caption
 * label as a subview, laid out by constraints. The count badge is built in the initializer list
 * against the button itself.
 */
#include "uikit/TitleImageButton.h"

namespace vuvar {

std::shared_ptr<TitleImageButton> TitleImageButton::create(const platform::Rect& frame,
                                                           const std::string& title,
                                                           std::shared_ptr<platform::Image> image) {
    return platform::make<TitleImageButton>(frame, title, std::move(image));
}

TitleImageButton::TitleImageButton(platform::CreateKey key, const platform::Rect& frame,
                                   const std::string& title, std::shared_ptr<platform::Image> image)
    : Button(key, platform::ButtonType::custom, frame), m_badge(*this, {15, -4, 15, 15}) {
    setImage(std::move(image), platform::ControlStateNormal);
    m_caption = platform::Label::create();
    m_caption->setText(title);
    m_caption->setTextAlignment(platform::TextAlignment::center);
    m_caption->setTextColor(platform::Color::fromRGB255(170, 170, 170));
    m_caption->setFont(platform::Font::system(11));
    // With these constraints, a 40-point-wide button gets a 56 by 16 caption that reaches 8 points
    // past each side, with its bottom 12 points below the button's bottom.
    addSubview(m_caption);
    // The caption stands under the button, outside its bounds.
    m_caption->constraints().leftTo(nullptr, -8).rightTo(nullptr, 8).bottomTo(nullptr, 12).height(16);
}

} // namespace vuvar
