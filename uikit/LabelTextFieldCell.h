#pragma once
// A form row: an 80-point title on the left and a text field filling the rest of the row.
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>

namespace vuvar {

class LabelTextFieldCell : public platform::TableViewCell {
  public:
    static std::shared_ptr<LabelTextFieldCell>
    create(platform::TableViewCellStyle style = platform::TableViewCellStyle::defaultStyle,
           const std::string& reuseIdentifier = {});
    explicit LabelTextFieldCell(
        platform::CreateKey, platform::TableViewCellStyle style = platform::TableViewCellStyle::defaultStyle,
        const std::string& reuseIdentifier = {});

    const std::shared_ptr<platform::Label>& infoLabel() const { return m_infoLabel; }
    void setInfoLabel(std::shared_ptr<platform::Label> label) { m_infoLabel = std::move(label); }
    const std::shared_ptr<platform::TextField>& infoTextField() const { return m_infoTextField; }
    void setInfoTextField(std::shared_ptr<platform::TextField> field) { m_infoTextField = std::move(field); }

    // Title 20 points from the left, 80 x 20; the field from the title's right edge to 10
    // points inside the right edge, 20 high; both vertically centred.
    void layoutSubviews() override;

  private:
    std::shared_ptr<platform::Label> m_infoLabel;
    std::shared_ptr<platform::TextField> m_infoTextField;
};

} // namespace vuvar
