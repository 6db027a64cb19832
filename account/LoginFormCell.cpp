/*
 * Builds the input row that the account screens share. The constructor turns off the selection
 * highlight and adds the icon and the text field once. layoutSubviews then runs in a set order:
 * the icon at m_iconLeft, then the subclass's own controls, then the field from kFieldLeft up to
 * textFieldRight. Both views are centred vertically.
 */
#include "account/LoginFormCell.h"

#include "uikit/UIColorCommon.h"
#include "uikit/UIFontCommon.h"

#include <algorithm>

namespace vuvar {

using platform::Rect;

LoginFormCell::LoginFormCell(platform::CreateKey key, platform::TableViewCellStyle style,
                             const std::string& reuseIdentifier, double iconLeft)
    : TableViewCell(key, style, reuseIdentifier), m_iconLeft(iconLeft) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::none);

    m_iconView = platform::ImageView::create();
    contentView()->addSubview(m_iconView);

    m_infoTextFiled = platform::TextField::create();
    m_infoTextFiled->setBackgroundColor(platform::Color::clear());
    m_infoTextFiled->setTextColor(UIColorCommon::colorForTextPrincipalColor());
    m_infoTextFiled->setFont(UIFontCommon::fontForTextContentFont());
    m_infoTextFiled->setClearButtonMode(platform::TextFieldViewMode::whileEditing);
    contentView()->addSubview(m_infoTextFiled);
}

void LoginFormCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const Rect content = contentView()->bounds();
    m_iconView->setFrame({m_iconLeft, (content.height - kIconSide) / 2, kIconSide, kIconSide});
    // Runs before textFieldRight, because overrides compute the field's end from controls placed
    // here.
    layoutAccessories(content);
    const double right = textFieldRight(content);
    // Width is clamped at zero. For example, a right edge of 30 is less than kFieldLeft 40 and
    // gives 0.
    m_infoTextFiled->setFrame(
        {kFieldLeft, (content.height - kFieldHeight) / 2, std::max(0.0, right - kFieldLeft), kFieldHeight});
}

} // namespace vuvar
