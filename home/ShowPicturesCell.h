#pragma once
// The home page's advert carousel: the pictures' full addresses in an endless carousel as wide as
// the screen and as high as the row. A tap goes to the tap block when one is set, else opens the
// photo browser over the owner screen when that is on screen.
#include "core/KZQBaseViewController.h"
#include "media/ImageModel.h"
#include "platform/ui/TableViewCell.h"
#include "uikit/CycleScrollView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vuvar {

class ShowPicturesCell : public platform::TableViewCell {
  public:
    using DidTouchPictureBlock = std::function<void(std::int64_t index)>;

    static std::shared_ptr<ShowPicturesCell> create(const std::string& reuseIdentifier);
    explicit ShowPicturesCell(platform::CreateKey, const std::string& reuseIdentifier);

    // Nothing leaves the carousel as it is.
    void setDataArr(const std::optional<std::vector<ImageModel>>& dataArr);
    const std::vector<ImageModel>& dataArr() const { return m_dataArr; }

    void setDidAspectFill(bool didAspectFill);
    bool didAspectFill() const { return m_didAspectFill; }

    // The screen a tapped picture would open over; held weakly, as the screen owns the table.
    void setSuperVC(const std::shared_ptr<KZQBaseViewController>& superVC) { m_superVC = superVC; }
    std::shared_ptr<KZQBaseViewController> superVC() const { return m_superVC.lock(); }

    void setDidTouchPictureBlock(DidTouchPictureBlock block) { m_didTouchPictureBlock = std::move(block); }

    const std::shared_ptr<CycleScrollView>& imageScrollView() const { return m_imageScrollView; }

  private:
    void didTouchPicture(std::int64_t index);

    bool m_didAspectFill = false;
    std::weak_ptr<KZQBaseViewController> m_superVC;
    std::vector<ImageModel> m_dataArr;
    DidTouchPictureBlock m_didTouchPictureBlock;
    std::shared_ptr<CycleScrollView> m_imageScrollView;
};

} // namespace vuvar
