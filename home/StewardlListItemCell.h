#pragma once
// A function row of the steward and query tabs: the function's picture, its name in bold over its
// subtitle, and a tick button at the right edge. With a delegate the tick reports its taps and
// leaves its state to the delegate; without one a tap flips it.
#include "home/StewardlListItemCellDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace vuvar {

class StewardlListItemCell : public platform::TableViewCell {
  public:
    static constexpr double kHeight = 70;

    static std::shared_ptr<StewardlListItemCell> create(const std::string& reuseIdentifier);
    explicit StewardlListItemCell(platform::CreateKey, const std::string& reuseIdentifier);

    void setCheck(bool check) { m_selectButton->setSelected(check); }

    void setDelegate(std::weak_ptr<StewardlListItemCellDelegate> delegate) {
        m_delegate = std::move(delegate);
    }
    std::shared_ptr<StewardlListItemCellDelegate> delegate() const { return m_delegate.lock(); }

    const std::shared_ptr<platform::ImageView>& forgeImageView() const { return m_forgeImageView; }
    const std::shared_ptr<platform::Label>& mainTitle() const { return m_mainTitle; }
    const std::shared_ptr<platform::Label>& subTitle() const { return m_subTitle; }
    const std::shared_ptr<platform::Button>& selectButton() const { return m_selectButton; }

    void layoutSubviews() override;

  private:
    void selectButtonAction();

    std::weak_ptr<StewardlListItemCellDelegate> m_delegate;
    std::shared_ptr<platform::ImageView> m_forgeImageView;
    std::shared_ptr<platform::Label> m_mainTitle;
    std::shared_ptr<platform::Label> m_subTitle;
    std::shared_ptr<platform::Button> m_selectButton;
};

} // namespace vuvar
