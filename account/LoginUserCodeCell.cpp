/*
 * Draws the plain form row as a white box with a one-point border that fills the content view
 * behind the base cell's icon and field. setFrame narrows whatever frame the table gives the cell
 * by kInset on each side.
 */
#include "account/LoginUserCodeCell.h"

#include "uikit/UIColorCommon.h"

namespace vuvar {

std::shared_ptr<LoginUserCodeCell> LoginUserCodeCell::create(const std::string& reuseIdentifier) {
    return platform::make<LoginUserCodeCell>(platform::TableViewCellStyle::defaultStyle, reuseIdentifier);
}

LoginUserCodeCell::LoginUserCodeCell(platform::CreateKey key, platform::TableViewCellStyle style,
                                     const std::string& reuseIdentifier)
    : LoginFormCell(key, style, reuseIdentifier, 20) {
    setBackgroundColor(platform::Color::white());
    m_boxView = platform::View::create(contentView()->bounds());
    m_boxView->setBackgroundColor(platform::Color::white());
    m_boxView->layer().setBorderWidth(1);
    m_boxView->layer().setBorderColor(UIColorCommon::colorForLineColor());
    // The box is only decoration, so it takes no touches.
    m_boxView->setUserInteractionEnabled(false);
    // Index 0 puts the box behind every subview the base cell has already added.
    contentView()->insertSubview(m_boxView, 0);
}

void LoginUserCodeCell::layoutAccessories(const platform::Rect& content) {
    m_boxView->setFrame(content);
}

void LoginUserCodeCell::setFrame(const platform::Rect& frame) {
    // x is replaced, not offset: a 375-wide frame at any x becomes x 25, width 325.
    platform::Rect inset = frame;
    inset.x = kInset;
    inset.width -= 2 * kInset;
    LoginFormCell::setFrame(inset);
}

} // namespace vuvar
