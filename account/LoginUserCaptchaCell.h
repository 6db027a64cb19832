#pragma once
// The captcha row: a field for the code and, on the right, the captcha picture the owner sets.
#include "account/LoginFormCell.h"

namespace vuvar {

class LoginUserCaptchaCell : public LoginFormCell {
  public:
    static std::shared_ptr<LoginUserCaptchaCell>
    create(const std::string& reuseIdentifier = "LoginUserCaptchaCell");
    LoginUserCaptchaCell(platform::CreateKey, platform::TableViewCellStyle style,
                         const std::string& reuseIdentifier);

    const std::shared_ptr<platform::ImageView>& captchaView() const { return m_captchaView; }

  protected:
    double textFieldRight(const platform::Rect& content) const override;
    void layoutAccessories(const platform::Rect& content) override;

  private:
    std::shared_ptr<platform::ImageView> m_captchaView;
};

} // namespace vuvar
