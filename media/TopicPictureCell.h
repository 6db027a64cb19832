#pragma once
// The collection-view cell that shows one picture, in every picture strip and grid: the picture
// view (aspect fill, clipped, with no frame until the owner of the collection view gives it one)
// and a 22-point close button at the top-right corner that is hidden and does nothing.
#include "platform/foundation/Lifetime.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ImageView.h"

#include <memory>

namespace vuvar {

class TopicPictureCell : public platform::CollectionViewCell {
  public:
    static constexpr double kCloseSide = 22;

    static std::shared_ptr<TopicPictureCell> create(const platform::Rect& frame = {});
    TopicPictureCell(platform::CreateKey key, const platform::Rect& frame);

    const std::shared_ptr<platform::ImageView>& pictures() const { return m_pictures; }
    void setPictures(std::shared_ptr<platform::ImageView> pictures) { m_pictures = std::move(pictures); }
    const std::shared_ptr<platform::Button>& closeBtn() const { return m_closeBtn; }
    void setCloseBtn(std::shared_ptr<platform::Button> button) { m_closeBtn = std::move(button); }

  private:
    std::shared_ptr<platform::ImageView> m_pictures;
    std::shared_ptr<platform::Button> m_closeBtn;
};

} // namespace vuvar
