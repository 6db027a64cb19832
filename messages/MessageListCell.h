#pragma once
// A row of the message list: source badge, title, two lines of content, the day, a red spot while
// unread, and in edit mode a choose mark on the left.
#include "messages/MessageListMsgModel.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace vuvar {

class MessageListCell : public platform::TableViewCell {
  public:
    static constexpr double kHeight = 90;

    static std::shared_ptr<MessageListCell> create(const std::string& reuseIdentifier = {});
    explicit MessageListCell(platform::CreateKey, const std::string& reuseIdentifier);

    // Writes "无标题" / "无内容" into an empty title / content of the model itself. Without a
    // model (a row without its message) the row shows those defaults, no day, no badge and no
    // spot, and no message is made up. A source the app does not know shows no badge.
    void setModel(MessageListMsgModel* model);
    void setNormalStatus();
    void setEditStatusSeleted(bool seleted);

    const std::shared_ptr<platform::View>& containerView() const { return m_containerView; }
    const std::shared_ptr<platform::ImageView>& redSpotView() const { return m_redSpotView; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<platform::Label>& badgeLabel() const { return m_badgeLabel; }
    const std::shared_ptr<platform::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<platform::Label>& contentLabel() const { return m_contentLabel; }
    const std::shared_ptr<platform::ImageView>& chooseView() const { return m_chooseView; }
    bool isSeleted() const { return m_seleted; }

  private:
    // Spot, title and badge for a container moved `offset` right, the title capped at device width
    // minus the read or unread cap.
    void placeTitle(double offset, double readCap, double unreadCap);

    bool m_read = false;
    bool m_seleted = false;
    std::shared_ptr<platform::View> m_containerView;
    std::shared_ptr<platform::ImageView> m_redSpotView;
    std::shared_ptr<platform::Label> m_titleLabel;
    std::shared_ptr<platform::Label> m_badgeLabel;
    std::shared_ptr<platform::Label> m_timeLabel;
    std::shared_ptr<platform::Label> m_contentLabel;
    std::shared_ptr<platform::ImageView> m_chooseView;
};

} // namespace vuvar
