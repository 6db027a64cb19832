/*
 * The password row. Its icon is inset 20 points, and its field starts secure with a
 * numbers-and-punctuation keyboard. m_secureTextEntry is true while the text is shown, and the
 * field's secure flag is kept as its opposite. The button title names the next action. Layout goes
 * through the base hooks: layoutAccessories pins the button right, and textFieldRight ends the
 * field 5 points left of the button.
 */
#include "account/LoginPasswordCell.h"

#include "platform/ui/Device.h"
#include "uikit/UIColorCommon.h"
#include "uikit/UIFontCommon.h"

namespace vuvar {

namespace {
constexpr double kNumButtonWidth = 80;
constexpr double kButtonHeight = 30;
} // namespace

std::shared_ptr<LoginPasswordCell> LoginPasswordCell::create(const std::string& reuseIdentifier) {
    return platform::make<LoginPasswordCell>(platform::TableViewCellStyle::defaultStyle, reuseIdentifier);
}

LoginPasswordCell::LoginPasswordCell(platform::CreateKey key, platform::TableViewCellStyle style,
                                     const std::string& reuseIdentifier)
    : LoginFormCell(key, style, reuseIdentifier, 20) {
    infoTextFiled()->setSecureTextEntry(true);
    infoTextFiled()->setKeyboardType(platform::KeyboardType::numbersAndPunctuation);

    m_numButton =
        platform::Button::create(platform::ButtonType::custom, {0, 0, kNumButtonWidth, kButtonHeight});
    m_numButton->setTitleColor(UIColorCommon::colorForDefaultColor());
    m_numButton->titleLabel()->setFont(UIFontCommon::fontForTextContentFont());
    m_numButton->setTitle(platform::Bundle::main().localizedString("user_tips_showPassword"));
    // The button is the row's own subview, so the row outlives every tap on it.
    m_numButton->addTarget([this](platform::Control&) { showPassworkAction(); },
                           platform::ControlEventTouchUpInside);
    contentView()->addSubview(m_numButton);
}

void LoginPasswordCell::showPassworkAction() {
    // Flips first, then applies the opposite to the field. It starts false with the field secure;
    // the first tap makes it true, shows the text and sets the title to the hide text.
    m_secureTextEntry = !m_secureTextEntry;
    infoTextFiled()->setSecureTextEntry(!m_secureTextEntry);
    m_numButton->setTitle(platform::Bundle::main().localizedString(
        m_secureTextEntry ? "user_tips_hidePassword" : "user_tips_showPassword"));
}

double LoginPasswordCell::textFieldRight(const platform::Rect&) const {
    // Reads the frame set by layoutAccessories, which the base layoutSubviews calls first. Before
    // the first layout the button sits at x 0, which would give -5.
    return m_numButton->frame().x - 5;
}

void LoginPasswordCell::layoutAccessories(const platform::Rect& content) {
    // For example, with content 320 × 44, x = 320 - 10 - 80 = 230 and y = (44 - 30) / 2 = 7, so
    // the field ends at 225.
    m_numButton->setFrame({content.width - 10 - kNumButtonWidth, (content.height - kButtonHeight) / 2,
                           kNumButtonWidth, kButtonHeight});
}

} // namespace vuvar
