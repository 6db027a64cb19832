/*
 * Builds and lays out the find-password row. The constructor creates the icon and the two labels
 * once and adds them to the content view. layoutSubviews places them again on every layout pass
 * from the content bounds: the icon is vertically centred at the left margin, and the title and
 * explanation are stacked as one vertically centred block to its right.
 */
#include "account/FindPasswordListCell.h"

#include "uikit/UIColorCommon.h"
#include "uikit/UIFontCommon.h"

#include <algorithm>

namespace vuvar {

namespace {
// Sizes in points: a 40-point icon, 15-point margins and 20-point label lines.
constexpr double kIconSide = 40;
constexpr double kMargin = 15;
constexpr double kLineHeight = 20;
} // namespace

std::shared_ptr<FindPasswordListCell> FindPasswordListCell::create(const std::string& reuseIdentifier) {
    return platform::make<FindPasswordListCell>(platform::TableViewCellStyle::defaultStyle, reuseIdentifier);
}

FindPasswordListCell::FindPasswordListCell(platform::CreateKey key, platform::TableViewCellStyle style,
                                           const std::string& reuseIdentifier)
    : TableViewCell(key, style, reuseIdentifier) {
    m_iconImage = platform::ImageView::create();
    m_iconImage->setContentMode(platform::ContentMode::scaleAspectFit);
    contentView()->addSubview(m_iconImage);

    m_titleLabel = platform::Label::create();
    m_titleLabel->setFont(UIFontCommon::fontForTextTitleFont());
    m_titleLabel->setTextColor(UIColorCommon::colorForTextPrincipalColor());
    contentView()->addSubview(m_titleLabel);

    m_contentLabel = platform::Label::create();
    m_contentLabel->setFont(UIFontCommon::fontForTextTipsFont());
    m_contentLabel->setTextColor(UIColorCommon::colorForTextDuplicateColor());
    contentView()->addSubview(m_contentLabel);
}

void FindPasswordListCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const platform::Rect c = contentView()->bounds();
    m_iconImage->setFrame({kMargin, (c.height - kIconSide) / 2, kIconSide, kIconSide});
    // The text starts at 15 + 40 + 15 = 70, one margin past the icon.
    const double textLeft = kMargin + kIconSide + kMargin;
    // Clamped so a narrow row gives zero width, not a negative one. For example, a content width
    // of 60 gives 60 - 70 - 15 = -25, which becomes 0.
    const double textWidth = std::max(0.0, c.width - textLeft - kMargin);
    // Two lines with a 4-point gap make a 44-point block, centred vertically. In a 72-point row,
    // top = (72 - 44) / 2 = 14, so the title sits at y 14 and the explanation at y 38.
    const double top = (c.height - 2 * kLineHeight - 4) / 2;
    m_titleLabel->setFrame({textLeft, top, textWidth, kLineHeight});
    m_contentLabel->setFrame({textLeft, top + kLineHeight + 4, textWidth, kLineHeight});
}

} // namespace vuvar
