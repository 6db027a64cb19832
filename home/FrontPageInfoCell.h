#pragma once
// The home page's community facts: building area, households and parking spaces side by side,
// on thin lines of the page background between the tiles. The tiles do nothing when tapped.
#include "core/StatisticsinfoModel.h"
#include "home/FrontPageInfoButton.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

namespace vuvar {

class FrontPageInfoCell : public platform::TableViewCell {
  public:
    static std::shared_ptr<FrontPageInfoCell> create(const std::string& reuseIdentifier);
    explicit FrontPageInfoCell(platform::CreateKey, const std::string& reuseIdentifier);

    // Nothing shows zero facts.
    void setModel(const std::optional<StatisticsinfoModel>& model);

    const std::shared_ptr<FrontPageInfoButton>& buidingAreaInfoButton() const {
        return m_buidingAreaInfoButton;
    }
    const std::shared_ptr<FrontPageInfoButton>& livingGroupInfoButton() const {
        return m_livingGroupInfoButton;
    }
    const std::shared_ptr<FrontPageInfoButton>& parkingNumInfoButton() const {
        return m_parkingNumInfoButton;
    }

  private:
    std::shared_ptr<FrontPageInfoButton> m_buidingAreaInfoButton;
    std::shared_ptr<FrontPageInfoButton> m_livingGroupInfoButton;
    std::shared_ptr<FrontPageInfoButton> m_parkingNumInfoButton;
};

} // namespace vuvar
