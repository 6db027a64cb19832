#pragma once
// A form row: an 85-point title and a text field with a Done key filling the rest of the row.
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>

namespace vuvar {

class FreshEditCell : public platform::TableViewCell {
  public:
    static std::shared_ptr<FreshEditCell>
    create(platform::TableViewCellStyle style = platform::TableViewCellStyle::defaultStyle,
           const std::string& reuseIdentifier = {});
    explicit FreshEditCell(platform::CreateKey,
                           platform::TableViewCellStyle style = platform::TableViewCellStyle::defaultStyle,
                           const std::string& reuseIdentifier = {});

    // The title and the field's placeholder.
    void setTitle(const std::string& title, const std::string& editPlaceHolder);

    const std::shared_ptr<platform::Label>& label() const { return m_label; }
    void setLabel(std::shared_ptr<platform::Label> label) { m_label = std::move(label); }
    const std::shared_ptr<platform::TextField>& editField() const { return m_editField; }
    void setEditField(std::shared_ptr<platform::TextField> field) { m_editField = std::move(field); }

    void layoutSubviews() override;

  private:
    void addViews();

    std::shared_ptr<platform::Label> m_label;
    std::shared_ptr<platform::TextField> m_editField;
};

} // namespace vuvar
