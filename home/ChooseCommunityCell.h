#pragma once
// A row of the community choice: a check mark on the left and the community's short name. The
// check does not take touches itself; the row handles the tap.
#include "core/CommunityModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace vuvar {

class ChooseCommunityCell : public platform::TableViewCell {
  public:
    static constexpr double kHeight = 50;

    static std::shared_ptr<ChooseCommunityCell> create(const std::string& reuseIdentifier = {});
    explicit ChooseCommunityCell(platform::CreateKey, const std::string& reuseIdentifier);

    // Only the label follows the model.
    void setModel(const CommunityModel& model);

    const std::shared_ptr<platform::Button>& checkButton() const { return m_checkButton; }
    const std::shared_ptr<platform::Label>& nameLabel() const { return m_nameLabel; }

    void layoutSubviews() override;

  private:
    std::shared_ptr<platform::Button> m_checkButton;
    std::shared_ptr<platform::Label> m_nameLabel;
};

} // namespace vuvar
