#pragma once
// The first row of a report's detail (57 points): the reporter's head picture, name and read count
// on the left, the time on the right. The screen fills the views.
#include "platform/foundation/Lifetime.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace vuvar {

class StewardReportTitleCell : public platform::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "StewardReportTitleCell";
    static constexpr double kHeight = 57;

    static std::shared_ptr<StewardReportTitleCell>
    create(const std::string& reuseIdentifier = kReuseIdentifier);
    StewardReportTitleCell(platform::CreateKey, const std::string& reuseIdentifier);

    const std::shared_ptr<platform::ImageView>& headImageView() const { return m_headImageView; }
    const std::shared_ptr<platform::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<platform::Label>& readNumLabel() const { return m_readNumLabel; }
    const std::shared_ptr<platform::Label>& timeLabel() const { return m_timeLabel; }

    // The time is as wide as its text.
    void layoutSubviews() override;

  private:
    void addviews();

    std::shared_ptr<platform::ImageView> m_headImageView;
    std::shared_ptr<platform::Label> m_nameLabel;
    std::shared_ptr<platform::Label> m_readNumLabel;
    std::shared_ptr<platform::Label> m_timeLabel;
};

} // namespace vuvar
