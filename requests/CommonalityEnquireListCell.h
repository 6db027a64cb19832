#pragma once
// The card of one public enquiry, in the enquiry list and at the top of its detail: the resident's
// head picture in a circle, name, time, question and whether it has been answered ("已回复" or
// "未回复"), and the enquiry's pictures in a grid of four a row under the question (a tap opens the
// photo browser over the host screen).
#include "platform/foundation/Lifetime.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SwipeableTableViewCell.h"
#include "posts/TopicPictureGrid.h"
#include "requests/CommunityEnquireListItemModel.h"

#include <memory>
#include <string>
#include <vector>

namespace vuvar {

class KZQBaseViewController;

class CommonalityEnquireListCell : public platform::SwipeableTableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "CommonalityEnquireListCell";
    static constexpr const char* kReplied = "已回复";
    static constexpr const char* kNotReplied = "未回复";
    static constexpr double kPictureLeft = 60;

    static std::shared_ptr<CommonalityEnquireListCell>
    create(const std::string& reuseIdentifier = kReuseIdentifier);
    CommonalityEnquireListCell(platform::CreateKey, const std::string& reuseIdentifier);

    // Refills every view and the grid from the enquiry.
    void setModel(const CommunityEnquireListItemModel& model);
    const CommunityEnquireListItemModel& model() const { return m_model; }
    // The screen the photo browser opens over; held weakly.
    void setSuperVC(const std::shared_ptr<KZQBaseViewController>& superVC);
    std::shared_ptr<KZQBaseViewController> superVC() const { return m_superVC.lock(); }

    // The card's height for the enquiry: its question's height + 70, and rows of pictures.
    static double getHeightFromModel(const CommunityEnquireListItemModel& model);
    // The side of a grid picture: the integer part of (screen width - 110) / 4.
    static double pictureSizeForScreen();

    const std::shared_ptr<platform::ImageView>& headImageView() const { return m_headImageView; }
    const std::shared_ptr<platform::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<platform::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<platform::Label>& contentLabel() const { return m_contentLabel; }
    const std::shared_ptr<platform::Label>& statuslabel() const { return m_statuslabel; }
    double pictureSize() const { return m_grid->pictureSize(); }
    const std::shared_ptr<platform::CollectionView>& pictureView() const { return m_grid->pictureView(); }
    const std::shared_ptr<TopicPictureGrid>& pictureGrid() const { return m_grid; }

  private:
    void addviews();

    std::shared_ptr<platform::ImageView> m_headImageView;
    std::shared_ptr<platform::Label> m_nameLabel;
    std::shared_ptr<platform::Label> m_timeLabel;
    std::shared_ptr<platform::Label> m_contentLabel;
    std::shared_ptr<platform::Label> m_statuslabel;
    std::shared_ptr<TopicPictureGrid> m_grid;
    std::weak_ptr<KZQBaseViewController> m_superVC;
    CommunityEnquireListItemModel m_model;
};

} // namespace vuvar
