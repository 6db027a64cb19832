#pragma once
// The plain comment row: the head picture in a circle on the left, the name, the time and the
// text beside it. The caller fills the views.
#include "platform/foundation/Lifetime.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>
#include <string_view>

namespace vuvar {

class RunForVoteCommentCell : public platform::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "RunForVoteCommentCell";

    static std::shared_ptr<RunForVoteCommentCell>
    create(const std::string& reuseIdentifier = kReuseIdentifier);
    RunForVoteCommentCell(platform::CreateKey, const std::string& reuseIdentifier);

    const std::shared_ptr<platform::ImageView>& headImageView() const { return m_headImageView; }
    const std::shared_ptr<platform::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<platform::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<platform::Label>& contentLabel() const { return m_contentLabel; }

    // The text's height in 13 points within the device width less 73, plus 70 (70 for no text).
    static double getHeightFromModelContent(std::string_view content);
    // The width the text is measured in and laid out in.
    static double contentWidth();

  private:
    void addviews();

    std::shared_ptr<platform::ImageView> m_headImageView;
    std::shared_ptr<platform::Label> m_nameLabel;
    std::shared_ptr<platform::Label> m_timeLabel;
    std::shared_ptr<platform::Label> m_contentLabel;
};

} // namespace vuvar
