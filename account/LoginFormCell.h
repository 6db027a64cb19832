#pragma once
// What the account screens' input rows share: an icon and a one-line text field, both vertically
// centred. The rows hold no data of their own; the owning screen reads and sets their fields.
#include "platform/ui/ImageView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>

namespace vuvar {

class LoginFormCell : public platform::TableViewCell {
  public:
    static constexpr double kIconSide = 15;
    static constexpr double kFieldLeft = 40;
    static constexpr double kFieldHeight = 20;

    LoginFormCell(platform::CreateKey, platform::TableViewCellStyle style, const std::string& reuseIdentifier,
                  double iconLeft);

    const std::shared_ptr<platform::ImageView>& iconView() const { return m_iconView; }
    const std::shared_ptr<platform::TextField>& infoTextFiled() const { return m_infoTextFiled; }

    void layoutSubviews() override;

  protected:
    // Where the text field ends, in the content view's coordinates; the row's own controls sit
    // to the right of it.
    virtual double textFieldRight(const platform::Rect& content) const { return content.width - 10; }
    // Places the row's own controls.
    virtual void layoutAccessories(const platform::Rect& /*content*/) {}

  private:
    double m_iconLeft;
    std::shared_ptr<platform::ImageView> m_iconView;
    std::shared_ptr<platform::TextField> m_infoTextFiled;
};

} // namespace vuvar
