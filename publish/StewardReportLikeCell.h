#pragma once
// The like row of a report's detail (60 points): the like button on the right, the number of
// likers beside it, and the likers' round heads from the left, cut off where the count begins.
#include "platform/foundation/Lifetime.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "publish/StewardReportLikeCellDelegate.h"
#include "publish/StewardReportLikeModel.h"

#include <memory>
#include <string>
#include <vector>

namespace vuvar {

class StewardReportLikeCell : public platform::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "StewardReportLikeCell";
    static constexpr double kHeight = 60;
    static constexpr double kHeadSide = 28;
    static constexpr double kHeadStep = 38;

    static std::shared_ptr<StewardReportLikeCell>
    create(const std::string& reuseIdentifier = kReuseIdentifier);
    StewardReportLikeCell(platform::CreateKey, const std::string& reuseIdentifier);

    bool like() const { return m_like; }
    // The button's state; the delegate hears nothing of it.
    void setLike(bool like);
    const std::vector<StewardReportLikeModel>& likeList() const { return m_likeList; }
    // Draws a head per liker and the count.
    void setLikeList(const std::vector<StewardReportLikeModel>& likeList);
    void setDelegate(std::weak_ptr<StewardReportLikeCellDelegate> delegate) {
        m_delegate = std::move(delegate);
    }
    // The button's action: its state turns over and the delegate hears the new one.
    void onLikeButtonClick();

    const std::shared_ptr<platform::Button>& likeButton() const { return m_likeButton; }
    const std::shared_ptr<platform::Label>& likeNumLabel() const { return m_likeNumLabel; }
    const std::shared_ptr<platform::View>& likePicContainerView() const { return m_likePicContainerView; }
    const std::vector<std::shared_ptr<platform::ImageView>>& likeHeadViews() const { return m_likeHeadViews; }

  private:
    void addviews();

    bool m_like = false;
    std::vector<StewardReportLikeModel> m_likeList;
    std::weak_ptr<StewardReportLikeCellDelegate> m_delegate;
    std::shared_ptr<platform::Button> m_likeButton;
    std::shared_ptr<platform::Label> m_likeNumLabel;
    std::shared_ptr<platform::View> m_likePicContainerView;
    std::vector<std::shared_ptr<platform::ImageView>> m_likeHeadViews;
};

} // namespace vuvar
