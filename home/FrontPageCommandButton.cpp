#include "home/FrontPageCommandButton.h"

#include "uikit/UIColorCommon.h"

#include <algorithm>

namespace vuvar {

namespace {

// The icon's square, centred a little above the middle of the tile.
platform::Rect iconFrame(const platform::Rect& bounds) {
    return {bounds.width / 2 - 22.5, bounds.height / 2 - 10 - 22.5, 45, 45};
}

} // namespace

std::shared_ptr<FrontPageCommandButton> FrontPageCommandButton::create(const platform::Rect& frame) {
    return platform::make<FrontPageCommandButton>(frame);
}

FrontPageCommandButton::FrontPageCommandButton(platform::CreateKey key, const platform::Rect& frame)
    : Button(key, platform::ButtonType::custom, frame) {
    setBackgroundColor(platform::Color::white());
    m_forgeImageView = platform::ImageView::create();
    // Its size from the start: a picture loaded into it before the first layout is decoded for the
    // icon, not for the whole screen.
    m_forgeImageView->setFrame(iconFrame(bounds()));
    addSubview(m_forgeImageView);
    m_mainTitleLabel = platform::Label::create();
    m_mainTitleLabel->setFont(platform::Font::system(13));
    m_mainTitleLabel->setTextColor(UIColorCommon::colorForTextPrincipalColor());
    m_mainTitleLabel->setNumberOfLines(1);
    m_mainTitleLabel->setTextAlignment(platform::TextAlignment::center);
    addSubview(m_mainTitleLabel);
}

void FrontPageCommandButton::layoutSubviews() {
    Button::layoutSubviews();
    const platform::Rect b = bounds();
    const double cx = b.width / 2;
    m_forgeImageView->setFrame(iconFrame(b));
    const double top = m_forgeImageView->frame().maxY() + 12;
    const platform::Size fit = m_mainTitleLabel->sizeThatFits({0, 0});
    const double width = std::min(fit.width, b.width);
    m_mainTitleLabel->setFrame({cx - width / 2, top, width, fit.height});
}

} // namespace vuvar
