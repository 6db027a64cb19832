#pragma once
// The plain input row of the account forms: a white, bordered box inset 25 points from both sides
// of the table.
#include "account/LoginFormCell.h"

namespace vuvar {

class LoginUserCodeCell : public LoginFormCell {
  public:
    static constexpr double kInset = 25;

    static std::shared_ptr<LoginUserCodeCell>
    create(const std::string& reuseIdentifier = "LoginUserCodeCell");
    LoginUserCodeCell(platform::CreateKey, platform::TableViewCellStyle style,
                      const std::string& reuseIdentifier);

    // The table gives every row its full width; this row keeps itself inset.
    void setFrame(const platform::Rect& frame) override;

  protected:
    void layoutAccessories(const platform::Rect& content) override;

  private:
    std::shared_ptr<platform::View> m_boxView;
};

} // namespace vuvar
