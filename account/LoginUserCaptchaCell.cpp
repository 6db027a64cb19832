/*
 * Builds a form row whose right side holds a fixed 118 by 28 captcha picture and narrows the
 * inherited text field so it ends 5 points left of that picture. The base cell passes the content
 * rect to layoutAccessories and textFieldRight; the field's right edge comes from the picture's
 * current frame, so it is right only once layoutAccessories has placed the picture.
 */
#include "account/LoginUserCaptchaCell.h"

#include "platform/gfx/Image.h"
#include "platform/ui/Device.h"
#include "uikit/PictureNames.h"

namespace vuvar {

namespace {
constexpr double kCaptchaWidth = 118;
constexpr double kCaptchaHeight = 28;
} // namespace

std::shared_ptr<LoginUserCaptchaCell> LoginUserCaptchaCell::create(const std::string& reuseIdentifier) {
    return platform::make<LoginUserCaptchaCell>(platform::TableViewCellStyle::defaultStyle, reuseIdentifier);
}

LoginUserCaptchaCell::LoginUserCaptchaCell(platform::CreateKey key, platform::TableViewCellStyle style,
                                           const std::string& reuseIdentifier)
    : LoginFormCell(key, style, reuseIdentifier, 15) {
    iconView()->setImage(platform::Image::named(Pictures::kPhoneCodeMark));
    infoTextFiled()->setPlaceholder(platform::Bundle::main().localizedString("user_tips_setCode"));
    // Created at the origin; its real place is set in layoutAccessories.
    m_captchaView = platform::ImageView::create(platform::Rect{0, 0, kCaptchaWidth, kCaptchaHeight});
    contentView()->addSubview(m_captchaView);
}

double LoginUserCaptchaCell::textFieldRight(const platform::Rect&) const {
    // Reads the frame layoutAccessories set rather than the content rect, so the gap stays 5
    // points wherever the picture sits.
    return m_captchaView->frame().x - 5;
}

void LoginUserCaptchaCell::layoutAccessories(const platform::Rect& content) {
    // Pinned 10 points from the right edge and centred vertically: for a 375 by 50 content rect
    // the picture lands at x 247, y 11, and the field then ends at 242.
    m_captchaView->setFrame({content.width - 10 - kCaptchaWidth, (content.height - kCaptchaHeight) / 2,
                             kCaptchaWidth, kCaptchaHeight});
}

} // namespace vuvar
