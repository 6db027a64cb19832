/*
 * Builds and lays out the info tile. The constructor makes a picture and two labels, and each
 * layoutSubviews pass places them around the tile's centre. Each pass resets the main title's font
 * to 14 and, when m_shrinksMainTitle is set, steps it down until the text fits.
 */
#include "home/FrontPageInfoButton.h"

#include "uikit/UIColorCommon.h"

#include <algorithm>

namespace vuvar {

namespace {
constexpr double kMainFontSize = 14;
constexpr double kSmallestFontSize = 6;
} // namespace

std::shared_ptr<FrontPageInfoButton> FrontPageInfoButton::create(const platform::Rect& frame) {
    return platform::make<FrontPageInfoButton>(frame);
}

FrontPageInfoButton::FrontPageInfoButton(platform::CreateKey key, const platform::Rect& frame)
    : Button(key, platform::ButtonType::custom, frame) {
    setBackgroundColor(platform::Color::white());
    m_forgeImageView = platform::ImageView::create();
    addSubview(m_forgeImageView);
    m_mainTitleLabel = platform::Label::create();
    m_mainTitleLabel->setFont(platform::Font::system(kMainFontSize));
    m_mainTitleLabel->setTextColor(UIColorCommon::colorForTextPrincipalColor());
    addSubview(m_mainTitleLabel);
    m_subtitleLabel = platform::Label::create();
    m_subtitleLabel->setFont(platform::Font::system(10));
    m_subtitleLabel->setTextColor(UIColorCommon::colorForTextDuplicateColor());
    addSubview(m_subtitleLabel);
}

void FrontPageInfoButton::layoutSubviews() {
    Button::layoutSubviews();
    const platform::Rect b = bounds();
    const double cx = b.width / 2;
    const double cy = b.height / 2;
    // Places the 22-point picture centred 41 points left of the middle, on the middle line; a
    // 160×60 tile puts it at (39, 19).
    m_forgeImageView->setFrame({cx - 30 - 11, cy - 11, 22, 22});
    // Both labels start 14 points left of centre and run to the right edge; a 160-wide tile gives
    // left 66 and width 94.
    const double left = cx - 30 + 11 + 5;
    const double width = std::max(0.0, b.width - left);

    double size = kMainFontSize;
    // The font is reset on every pass, so a title that got shorter grows back instead of keeping
    // an earlier shrink.
    m_mainTitleLabel->setFont(platform::Font::system(size));
    if (m_shrinksMainTitle) {
        // Shrinks in 0.5-point steps and stops at 6 even if the text is still too wide, so 14
        // falls to 6 in at most 16 steps.
        while (size > kSmallestFontSize && m_mainTitleLabel->sizeThatFits({0, 0}).width > width) {
            size -= 0.5;
            m_mainTitleLabel->setFont(platform::Font::system(size));
        }
    }
    const double mainHeight = m_mainTitleLabel->sizeThatFits({0, 0}).height;
    // The main title and the subtitle are centred 10 points above and below the middle line, each
    // at its fitted height.
    m_mainTitleLabel->setFrame({left, cy - 10 - mainHeight / 2, width, mainHeight});
    const double subHeight = m_subtitleLabel->sizeThatFits({0, 0}).height;
    m_subtitleLabel->setFrame({left, cy + 10 - subHeight / 2, width, subHeight});
}

} // namespace vuvar
