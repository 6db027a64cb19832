/*
 * Builds and lays out the choice row. The constructor makes the check button, with the unchecked
 * picture for the normal state and the checked one for the selected state, and the one-line name
 * label. setModel fills only the label, and layoutSubviews places both across the content view's
 * current bounds. The check's state is set from outside through checkButton().
 */
#include "home/ChooseCommunityCell.h"

#include "platform/gfx/Image.h"
#include "uikit/PictureNames.h"

namespace vuvar {

std::shared_ptr<ChooseCommunityCell> ChooseCommunityCell::create(const std::string& reuseIdentifier) {
    auto cell = platform::make<ChooseCommunityCell>(reuseIdentifier);
    // Gives the row a 375-wide, kHeight-tall size before any layout; layoutSubviews works from
    // whatever bounds the content view has later.
    cell->setFrame({0, 0, 375, kHeight});
    return cell;
}

ChooseCommunityCell::ChooseCommunityCell(platform::CreateKey key, const std::string& reuseIdentifier)
    : TableViewCell(key, platform::TableViewCellStyle::defaultStyle, reuseIdentifier) {
    m_checkButton = platform::Button::create();
    m_checkButton->setImage(platform::Image::named(Pictures::kCommunityUnchecked),
                            platform::ControlStateNormal);
    m_checkButton->setImage(platform::Image::named(Pictures::kCommunityChecked),
                            platform::ControlStateSelected);
    // Touches pass through the check to the row, so a tap anywhere on the row reaches the table's
    // delegate, which flips the mark.
    m_checkButton->setUserInteractionEnabled(false);
    contentView()->addSubview(m_checkButton);

    m_nameLabel = platform::Label::create();
    m_nameLabel->setFont(platform::Font::system(14));
    m_nameLabel->setTextColor(platform::Color::fromHex(0x555555));
    m_nameLabel->setNumberOfLines(1);
    contentView()->addSubview(m_nameLabel);
}

void ChooseCommunityCell::setModel(const CommunityModel& model) {
    m_nameLabel->setText(model.shortName);
}

void ChooseCommunityCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const auto bounds = contentView()->bounds();
    m_checkButton->setFrame({10, 0, 20, bounds.height});
    // The label starts after the 10-point margin, the 20-point check and a 15-point gap, that is
    // 45 points in.
    const double left = 10 + 20 + 15;
    // The label's width is what is left after a 10-point right margin, clamped at zero. On a
    // 375-wide row that is 375 − 45 − 10 = 320; a row narrower than 55 gives 0 rather than a
    // negative width.
    m_nameLabel->setFrame({left, 0, std::max(0.0, bounds.width - left - 10), bounds.height});
}

} // namespace vuvar
