#pragma once
// The password row: the field starts hidden, and a button on the right shows or hides the text.
#include "account/LoginFormCell.h"

#include "platform/ui/Button.h"

namespace vuvar {

class LoginPasswordCell : public LoginFormCell {
  public:
    static std::shared_ptr<LoginPasswordCell>
    create(const std::string& reuseIdentifier = "LoginPasswordCell");
    LoginPasswordCell(platform::CreateKey, platform::TableViewCellStyle style,
                      const std::string& reuseIdentifier);

    const std::shared_ptr<platform::Button>& numButton() const { return m_numButton; }
    // True while the password is shown in plain text (the opposite of the field's secure flag).
    bool secureTextEntry() const { return m_secureTextEntry; }

    // The show/hide button's action.
    void showPassworkAction();

  protected:
    double textFieldRight(const platform::Rect& content) const override;
    void layoutAccessories(const platform::Rect& content) override;

  private:
    std::shared_ptr<platform::Button> m_numButton;
    bool m_secureTextEntry = false;
};

} // namespace vuvar
