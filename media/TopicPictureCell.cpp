/*
 * Builds the cell's two subviews once, in the constructor; the owner of the collection view sizes
 * and fills the picture view later.
 */
#include "media/TopicPictureCell.h"
#include "uikit/PictureNames.h"

#include "platform/gfx/Image.h"
#include "uikit/UIButtonCommon.h"
#include "uikit/UIImageViewCommon.h"

namespace vuvar {

std::shared_ptr<TopicPictureCell> TopicPictureCell::create(const platform::Rect& frame) {
    return platform::make<TopicPictureCell>(frame);
}

TopicPictureCell::TopicPictureCell(platform::CreateKey key, const platform::Rect& frame)
    : platform::CollectionViewCell(key, frame) {
    m_pictures = platform::ImageView::create();
    UIImageViewCommon::doContentModeToAspectFill(*m_pictures);
    contentView()->addSubview(m_pictures);
    m_closeBtn =
        UIButtonCommon::buttonWithFrame({frame.width - kCloseSide, 0, kCloseSide, kCloseSide},
                                        platform::Image::named(Pictures::kDeletePicture), nullptr, {});
    m_closeBtn->setHidden(true);
    contentView()->addSubview(m_closeBtn);
}

} // namespace vuvar
