#pragma once
// A row of the find-password choice list (72 points high): an icon, a title and a line of
// explanation under it. The owner sets the picture and the texts.
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace vuvar {

class FindPasswordListCell : public platform::TableViewCell {
  public:
    static constexpr double kRowHeight = 72;

    static std::shared_ptr<FindPasswordListCell>
    create(const std::string& reuseIdentifier = "FindPasswordListCell");
    FindPasswordListCell(platform::CreateKey, platform::TableViewCellStyle style,
                         const std::string& reuseIdentifier);

    const std::shared_ptr<platform::ImageView>& iconImage() const { return m_iconImage; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<platform::Label>& contentLabel() const { return m_contentLabel; }

    void layoutSubviews() override;

  private:
    std::shared_ptr<platform::ImageView> m_iconImage;
    std::shared_ptr<platform::Label> m_titleLabel;
    std::shared_ptr<platform::Label> m_contentLabel;
};

} // namespace vuvar
