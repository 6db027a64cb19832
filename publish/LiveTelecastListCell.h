#pragma once
// A row of the live-room list: the publisher's round avatar, the name line and the time since
// publication, the whole text, and a sideways strip of the news's pictures (none without pictures).
// A tapped picture pushes the photo browser with all the pictures at that one.
#include "core/KZQBaseViewController.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewDelegate.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "publish/LiveTelecastModel.h"

#include <memory>
#include <optional>
#include <string>

namespace vuvar {

class LiveTelecastListCell : public platform::TableViewCell,
                             public platform::CollectionViewDataSource,
                             public platform::CollectionViewDelegate {
  public:
    static constexpr const char* kIdentifier = "identifier_live";
    static constexpr const char* kPictureIdentifier = "identifier_picture";
    static constexpr double kPictureSide = 70;

    static std::shared_ptr<LiveTelecastListCell> create(const std::string& reuseIdentifier = kIdentifier);
    LiveTelecastListCell(platform::CreateKey key, const std::string& reuseIdentifier);

    // The text's height + 10 + 75, and 80 more with pictures.
    static double getCellHeight(const LiveTelecastModel& model);
    // The height of the text in a label of the device width − 20, on as many lines as it needs.
    static double getContentLabelHeight(const std::string& text);

    std::shared_ptr<KZQBaseViewController> superVC() const { return m_superVC.lock(); }
    void setSuperVC(const std::shared_ptr<KZQBaseViewController>& vc) { m_superVC = vc; }
    const std::optional<LiveTelecastModel>& dataModel() const { return m_dataModel; }
    void setDataModel(const LiveTelecastModel& model);
    void layoutSubviews() override;

    const std::shared_ptr<platform::ImageView>& headView() const { return m_headView; }
    const std::shared_ptr<platform::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<platform::Label>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<platform::Label>& contentLabel() const { return m_contentLabel; }
    const std::shared_ptr<platform::CollectionView>& pictureView() const { return m_pictureView; }

    int collectionView_numberOfItemsInSection(platform::CollectionView&, int) override;
    std::shared_ptr<platform::CollectionViewCell>
    collectionView_cellForItemAtIndexPath(platform::CollectionView& view,
                                          const platform::IndexPath& indexPath) override;
    void collectionView_didSelectItemAtIndexPath(platform::CollectionView& view,
                                                 const platform::IndexPath& indexPath) override;

  private:
    void build();

    std::shared_ptr<platform::ImageView> m_headView;
    std::shared_ptr<platform::Label> m_nameLabel;
    std::shared_ptr<platform::Label> m_timeLabel;
    std::shared_ptr<platform::Label> m_contentLabel;
    std::shared_ptr<platform::CollectionView> m_pictureView;
    std::weak_ptr<KZQBaseViewController> m_superVC;
    std::optional<LiveTelecastModel> m_dataModel;
};

} // namespace vuvar
