#pragma once
// The steward's reply to a public enquiry: the comment row mirrored (head picture on the right,
// texts right-aligned, the name as "name(管家)" in blue) on a light mint ground.
#include "platform/foundation/Lifetime.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "requests/CommunityEnquireReplyModel.h"

#include <memory>
#include <string>

namespace vuvar {

class CommonalityEnquireKeeperCell : public platform::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "CommonalityEnquireKeeperCell";

    static std::shared_ptr<CommonalityEnquireKeeperCell>
    create(const std::string& reuseIdentifier = kReuseIdentifier);
    CommonalityEnquireKeeperCell(platform::CreateKey, const std::string& reuseIdentifier);

    // Fills the four views from the reply.
    void setModel(const CommunityEnquireReplyModel& model);
    const CommunityEnquireReplyModel& model() const { return m_model; }

    const std::shared_ptr<platform::ImageView>& headImageView() const { return m_headImageView; }
    const std::shared_ptr<platform::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<platform::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<platform::Label>& contentLabel() const { return m_contentLabel; }

    // The comment row's rule for the reply's text.
    static double getHeightFromModel(const CommunityEnquireReplyModel& model);

  private:
    void addviews();

    CommunityEnquireReplyModel m_model;
    std::shared_ptr<platform::ImageView> m_headImageView;
    std::shared_ptr<platform::Label> m_nameLabel;
    std::shared_ptr<platform::Label> m_timeLabel;
    std::shared_ptr<platform::Label> m_contentLabel;
};

} // namespace vuvar
