/*
 * The phone-number row: a phone icon, a number-pad field with a localized placeholder, and a
 * TimerButton on the right. Unlike the password row, the button is placed once in the constructor
 * from the screen width rather than in layoutAccessories, so its frame does not follow the row's
 * own width.
 */
#include "account/LoginPhoneCodeCell.h"

#include "platform/gfx/Image.h"
#include "platform/ui/Device.h"
#include "uikit/PictureNames.h"

namespace vuvar {

std::shared_ptr<LoginPhoneCodeCell> LoginPhoneCodeCell::create(const std::string& reuseIdentifier) {
    return platform::make<LoginPhoneCodeCell>(platform::TableViewCellStyle::defaultStyle, reuseIdentifier);
}

LoginPhoneCodeCell::LoginPhoneCodeCell(platform::CreateKey key, platform::TableViewCellStyle style,
                                       const std::string& reuseIdentifier)
    : LoginFormCell(key, style, reuseIdentifier, 20) {
    iconView()->setImage(platform::Image::named(Pictures::kMiniPhoneMark));
    infoTextFiled()->setPlaceholder(platform::Bundle::main().localizedString("user_tips_phone"));
    infoTextFiled()->setKeyboardType(platform::KeyboardType::numberPad);

    // Placed by the screen's width, as the forms that use it span the whole screen.
    const double screenWidth = platform::Screen::main().bounds().width;
    // For example, on a 375-point-wide screen the button sits at x 285, y 10, 80 × 30.
    m_timerButton = TimerButton::initInterfaceWithFrame({screenWidth - 90, 10, 80, 30}, nullptr);
    contentView()->addSubview(m_timerButton);
}

double LoginPhoneCodeCell::textFieldRight(const platform::Rect&) const {
    // On that 375-point screen the field ends at 280, 5 points before the timer button.
    return m_timerButton->frame().x - 5;
}

} // namespace vuvar
