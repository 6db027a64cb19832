#pragma once
// The home page's grid of configured functions: four tiles a row, one per function and a closing
// "更多服务" tile, 1 point apart so that the background shows as grid lines. A tap goes to the
// delegate; the cell decides nothing.
#include "core/ConfFuncsModel.h"
#include "home/FrontPageCommandButton.h"
#include "home/FrontPageIndexCommandCellDelegate.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vuvar {

class FrontPageIndexCommandCell : public platform::TableViewCell {
  public:
    static std::shared_ptr<FrontPageIndexCommandCell> create(const std::string& reuseIdentifier);
    explicit FrontPageIndexCommandCell(platform::CreateKey, const std::string& reuseIdentifier);

    // Throws away the tiles and lays the grid out anew; nothing counts as no functions.
    void setModelArray(const std::optional<std::vector<ConfFuncsModel>>& modelArray);
    const std::vector<ConfFuncsModel>& modelArray() const { return m_modelArray; }

    void setDelegate(std::weak_ptr<FrontPageIndexCommandCellDelegate> delegate) {
        m_delegate = std::move(delegate);
    }
    std::shared_ptr<FrontPageIndexCommandCellDelegate> delegate() const { return m_delegate.lock(); }

    // Declared for the tiles but never filled: the tiles live in the content view.
    const std::vector<std::shared_ptr<FrontPageCommandButton>>& buttonsArray() const {
        return m_buttonsArray;
    }

    void onCommandClick(platform::Button& button);

  private:
    std::vector<ConfFuncsModel> m_modelArray;
    std::weak_ptr<FrontPageIndexCommandCellDelegate> m_delegate;
    std::vector<std::shared_ptr<FrontPageCommandButton>> m_buttonsArray;
};

} // namespace vuvar
