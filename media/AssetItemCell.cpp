/*
 * Builds the grid cell's thumbnail view and choose button, and passes the button's tap to the
 * delegate together with the cell's current model. The cell shows whatever model setDataModel last
 * gave it, so a reused cell reports the model it was last given.
 */
#include "media/AssetItemCell.h"
#include "uikit/PictureNames.h"

#include "platform/gfx/Image.h"
#include "uikit/UIImageViewCommon.h"

namespace vuvar {

std::shared_ptr<AssetItemCell> AssetItemCell::create(const platform::Rect& frame) {
    auto cell = platform::make<AssetItemCell>(frame);
    // The target holds the cell weakly, so the button does not keep its own cell alive.
    cell->m_chooseBtn->addTarget(
        std::function<void()>(platform::weakCall(cell.get(), &AssetItemCell::chooseBtnAction)),
        platform::ControlEventTouchUpInside);
    return cell;
}

AssetItemCell::AssetItemCell(platform::CreateKey key, const platform::Rect& frame)
    : platform::CollectionViewCell(key, frame) {
    m_pictureView = platform::ImageView::create({0, 0, frame.width, frame.height});
    m_pictureView->setAutoresizingMask(platform::AutoresizingFlexibleSize);
    UIImageViewCommon::doContentModeToAspectFill(*m_pictureView);
    contentView()->addSubview(m_pictureView);
    m_chooseBtn = platform::Button::create(platform::ButtonType::custom,
                                           {frame.width - kChooseSide, 0, kChooseSide, kChooseSide});
    m_chooseBtn->setImage(platform::Image::named(Pictures::kChoiceOff));
    m_chooseBtn->setImage(platform::Image::named(Pictures::kChoiceOn), platform::ControlStateSelected);
    m_chooseBtn->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::right);
    m_chooseBtn->setContentVerticalAlignment(platform::ControlContentVerticalAlignment::top);
    // Top and right insets of kChooseInset (3) pull the image 3 points in from the cell's corner
    // inside the 30-point button.
    m_chooseBtn->setImageEdgeInsets({kChooseInset, 0, 0, kChooseInset});
    contentView()->addSubview(m_chooseBtn);
}

void AssetItemCell::setDataModel(std::shared_ptr<AssetModel> model) {
    m_dataModel = std::move(model);
    // A null model is stored, but the previous thumbnail and chosen state stay on screen.
    if (!m_dataModel) return;
    m_pictureView->setImage(m_dataModel->asset() ? m_dataModel->asset()->thumbnail() : nullptr);
    m_chooseBtn->setSelected(m_dataModel->selected());
}

void AssetItemCell::chooseBtnAction() {
    if (auto d = delegate()) d->didChooseAssetItemButton(*m_chooseBtn, m_dataModel);
}

} // namespace vuvar
