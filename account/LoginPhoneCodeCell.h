#pragma once
// The phone row: a number-pad field and the get-code button on the right. The owner gives the
// button its action.
#include "account/LoginFormCell.h"
#include "account/TimerButton.h"

namespace vuvar {

class LoginPhoneCodeCell : public LoginFormCell {
  public:
    static std::shared_ptr<LoginPhoneCodeCell>
    create(const std::string& reuseIdentifier = "LoginPhoneCodeCell");
    LoginPhoneCodeCell(platform::CreateKey, platform::TableViewCellStyle style,
                       const std::string& reuseIdentifier);

    const std::shared_ptr<TimerButton>& timerButton() const { return m_timerButton; }

  protected:
    double textFieldRight(const platform::Rect& content) const override;

  private:
    std::shared_ptr<TimerButton> m_timerButton;
};

} // namespace vuvar
