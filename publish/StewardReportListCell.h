#pragma once
// A row of the steward report list: the thumbnail at the left; the title with "待审核" at its right
// until the report is approved; the start of the text; the position and the date under it, and
// the view count at the row's right.
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "publish/StewardReportListItemModel.h"

#include <memory>
#include <string>

namespace vuvar {

class StewardReportListCell : public platform::TableViewCell {
  public:
    static constexpr const char* kIdentifier = "StewardReportListCell";
    static constexpr const char* kAwaitingApproval = "待审核";
    static constexpr double kHeight = 90;

    static std::shared_ptr<StewardReportListCell> create(const std::string& reuseIdentifier = kIdentifier);
    StewardReportListCell(platform::CreateKey key, const std::string& reuseIdentifier);

    const StewardReportListItemModel& model() const { return m_model; }
    void setModel(const StewardReportListItemModel& model);
    void layoutSubviews() override;

    const std::shared_ptr<platform::ImageView>& reportImageView() const { return m_reportImageView; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<platform::Label>& descLabel() const { return m_descLabel; }
    const std::shared_ptr<platform::Label>& subDescLabel() const { return m_subDescLabel; }
    const std::shared_ptr<platform::Label>& readNumLabel() const { return m_readNumLabel; }
    const std::shared_ptr<platform::Label>& auditLabel() const { return m_auditLabel; }

  private:
    void addviews();

    std::shared_ptr<platform::ImageView> m_reportImageView;
    std::shared_ptr<platform::Label> m_titleLabel;
    std::shared_ptr<platform::Label> m_descLabel;
    std::shared_ptr<platform::Label> m_subDescLabel;
    std::shared_ptr<platform::Label> m_readNumLabel;
    std::shared_ptr<platform::Label> m_auditLabel;
    StewardReportListItemModel m_model;
};

} // namespace vuvar
