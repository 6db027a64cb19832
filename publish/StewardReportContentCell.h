#pragma once
// The report itself in its detail: title, text and up to three rows of pictures (four a row); a
// tap on a picture opens the photo browser over the screen. The row works out its own height.
#include "platform/foundation/Lifetime.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "posts/TopicPictureGrid.h"
#include "publish/StewardReportDetailContentModel.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vuvar {

class KZQBaseViewController;

class StewardReportContentCell : public platform::TableViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "StewardReportContentCell";
    // Pictures beyond nine still open in the browser but add no grid row.
    static constexpr std::size_t kMaxShownPictures = 9;

    static std::shared_ptr<StewardReportContentCell>
    create(const std::string& reuseIdentifier = kReuseIdentifier);
    StewardReportContentCell(platform::CreateKey, const std::string& reuseIdentifier);

    void setModel(const StewardReportDetailContentModel& model);
    const StewardReportDetailContentModel& model() const { return m_model; }
    void setSuperVC(const std::shared_ptr<KZQBaseViewController>& superVC);

    // The text's height + 66, and the grid's rows.
    static double getHeightFromModel(const StewardReportDetailContentModel& model);

    const std::shared_ptr<platform::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<platform::Label>& contentLabel() const { return m_contentLabel; }
    std::int64_t pictureSize() const { return static_cast<std::int64_t>(m_grid->pictureSize()); }
    const std::shared_ptr<platform::CollectionView>& pictureView() const { return m_grid->pictureView(); }
    const std::shared_ptr<TopicPictureGrid>& pictureGrid() const { return m_grid; }

  private:
    void addviews();

    StewardReportDetailContentModel m_model;
    std::shared_ptr<platform::Label> m_titleLabel;
    std::shared_ptr<platform::Label> m_contentLabel;
    std::shared_ptr<TopicPictureGrid> m_grid;
};

} // namespace vuvar
