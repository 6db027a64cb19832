/*
 * Builds and lays out a function row. The constructor makes the picture, the two labels and the
 * tick button, which shows an add image when normal and a check image when selected. create gives
 * the cell a starting frame and binds the button's tap once the cell is shared. layoutSubviews
 * places everything around the content's vertical centre. A tap goes to the delegate while one is
 * alive; otherwise it flips the button's selected state.
 */
#include "home/StewardlListItemCell.h"

#include "platform/foundation/Lifetime.h"
#include "platform/gfx/Image.h"
#include "uikit/PictureNames.h"
#include "uikit/UIColorCommon.h"

#include <algorithm>

namespace vuvar {

namespace {
constexpr double kPicture = 45;
constexpr double kButtonWidth = 50;
} // namespace

std::shared_ptr<StewardlListItemCell> StewardlListItemCell::create(const std::string& reuseIdentifier) {
    auto cell = platform::make<StewardlListItemCell>(reuseIdentifier);
    // A starting frame 375 wide; layoutSubviews places the subviews again from the real content
    // bounds.
    cell->setFrame({0, 0, 375, kHeight});
    // Bound once the cell is shared, so the button does not keep it.
    cell->m_selectButton->addTarget(platform::weakCall(cell.get(), &StewardlListItemCell::selectButtonAction),
                                    platform::ControlEventTouchUpInside);
    return cell;
}

StewardlListItemCell::StewardlListItemCell(platform::CreateKey key, const std::string& reuseIdentifier)
    : TableViewCell(key, platform::TableViewCellStyle::defaultStyle, reuseIdentifier) {
    // Its size from the start: a picture loaded into it before the first layout is decoded for the
    // icon, not for the whole screen.
    m_forgeImageView = platform::ImageView::create({10, (kHeight - kPicture) / 2, kPicture, kPicture});
    contentView()->addSubview(m_forgeImageView);

    m_mainTitle = platform::Label::create();
    m_mainTitle->setFont(platform::Font::boldSystem(14));
    m_mainTitle->setTextColor(UIColorCommon::colorForTextPrincipalColor());
    contentView()->addSubview(m_mainTitle);

    m_subTitle = platform::Label::create();
    m_subTitle->setFont(platform::Font::system(12));
    m_subTitle->setTextColor(UIColorCommon::colorForTextDuplicateColor());
    contentView()->addSubview(m_subTitle);

    m_selectButton = platform::Button::create(platform::ButtonType::custom);
    m_selectButton->titleLabel()->setFont(platform::Font::system(14));
    m_selectButton->setImage(platform::Image::named(Pictures::kStewardAdd), platform::ControlStateNormal);
    m_selectButton->setImage(platform::Image::named(Pictures::kStewardCheck), platform::ControlStateSelected);
    contentView()->addSubview(m_selectButton);
}

void StewardlListItemCell::selectButtonAction() {
    if (auto d = m_delegate.lock()) {
        // Reports the state before the tap and leaves the button as it is; the delegate sets the
        // new state through setCheck.
        d->onSelectChange(*m_selectButton, m_selectButton->isSelected());
        return;
    }
    m_selectButton->setSelected(!m_selectButton->isSelected());
}

void StewardlListItemCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const platform::Rect b = contentView()->bounds();
    const double cy = b.height / 2;
    // With a 70-point row, cy is 35 and the picture spans y 12.5 to 57.5.
    m_forgeImageView->setFrame({10, cy - kPicture / 2, kPicture, kPicture});
    // The button takes the rightmost 50 points at full height.
    m_selectButton->setFrame({b.width - kButtonWidth, 0, kButtonWidth, b.height});
    // The text starts at x 70 (a 10-point margin, a 45-point picture and a 15-point gap); on a
    // 375-point row the width is 375 - 70 - 50 = 255, and it is clamped at 0 on a narrower row.
    const double left = 10 + kPicture + 15;
    const double width = std::max(0.0, b.width - left - kButtonWidth);
    const double mainHeight = m_mainTitle->sizeThatFits({0, 0}).height;
    // The title is centred 12 points above the middle and the subtitle 12 points below it, each at
    // its natural height from sizeThatFits.
    m_mainTitle->setFrame({left, cy - 12 - mainHeight / 2, width, mainHeight});
    const double subHeight = m_subTitle->sizeThatFits({0, 0}).height;
    m_subTitle->setFrame({left, cy + 12 - subHeight / 2, width, subHeight});
}

} // namespace vuvar
