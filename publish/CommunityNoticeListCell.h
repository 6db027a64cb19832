#pragma once
// A row of the management-notice list: the title with the date ("MM-dd") at its right, the start
// of the text under it and the view count beside that.
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "publish/CommunityNoticeListItemModel.h"

#include <memory>
#include <string>

namespace vuvar {

class CommunityNoticeListCell : public platform::TableViewCell {
  public:
    static constexpr const char* kIdentifier = "CommunityNoticeListCell";
    static constexpr double kHeight = 85;

    static std::shared_ptr<CommunityNoticeListCell> create(const std::string& reuseIdentifier = kIdentifier);
    CommunityNoticeListCell(platform::CreateKey key, const std::string& reuseIdentifier);

    const CommunityNoticeListItemModel& model() const { return m_model; }
    void setModel(const CommunityNoticeListItemModel& model);
    void layoutSubviews() override;

    const std::shared_ptr<platform::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<platform::Label>& descLabel() const { return m_descLabel; }
    const std::shared_ptr<platform::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<platform::Label>& readNumLabel() const { return m_readNumLabel; }

  private:
    void addviews();

    std::shared_ptr<platform::Label> m_titleLabel;
    std::shared_ptr<platform::Label> m_descLabel;
    std::shared_ptr<platform::Label> m_timeLabel;
    std::shared_ptr<platform::Label> m_readNumLabel;
    CommunityNoticeListItemModel m_model;
};

} // namespace vuvar
