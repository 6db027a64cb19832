/*
 * Builds the share panel's channel button: the constructor places the icon and the label as
 * subviews at fixed offsets, and callers fill them through the accessors. The pressed look comes
 * from per-state background images, not from the subviews.
 */
#include "share/ShareButton.h"

#include "uikit/UIColorCommon.h"
#include "uikit/UIFontCommon.h"
#include "uikit/UIImageCommon.h"

namespace vuvar {

namespace {
// White at 0.9 brightness: the pressed look.
constexpr platform::Color kPressedGround{0.9, 0.9, 0.9, 1};
} // namespace

std::shared_ptr<ShareButton> ShareButton::create(const platform::Rect& frame) {
    return platform::make<ShareButton>(frame);
}

ShareButton::ShareButton(platform::CreateKey key, const platform::Rect& frame)
    : Button(key, platform::ButtonType::custom, frame) {
    // The icon at x 10 and 35 wide leaves 10 points on each side of the 55-point button; the label
    // starts at y 45, 5 points below the icon's bottom edge at 40.
    m_iconView = platform::ImageView::create({10, 5, 35, 35});
    addSubview(m_iconView);
    m_contentLabel = platform::Label::create(platform::Rect{0, 45, 55, 20});
    m_contentLabel->setTextAlignment(platform::TextAlignment::center);
    m_contentLabel->setTextColor(UIColorCommon::colorForTextDuplicateBlackColor());
    m_contentLabel->setFont(UIFontCommon::fontForTextTipsFont());
    addSubview(m_contentLabel);
    setBackgroundImage(UIImageCommon::imageWithColor(platform::Color::white()), platform::ControlStateNormal);
    setBackgroundImage(UIImageCommon::imageWithColor(kPressedGround), platform::ControlStateHighlighted);
}

} // namespace vuvar
