/*
 * Builds the album picker and turns the chosen assets into pictures. The factory sets the album
 * list as the root screen and makes the picker its delegate. Done keeps only the photos, turns
 * each upright, hands the list to the block and closes the picker.
 */
#include "media/KZQImagePicker.h"

#include "platform/services/ImageOrientation.h"

namespace vuvar {

std::shared_ptr<KZQImagePicker> KZQImagePicker::initWithAlbumPickerWithMaxIndex(std::int64_t maxIndex,
                                                                                ChooseBlock didChooseBlock) {
    auto picker = platform::make<KZQImagePicker>();
    picker->m_albumPicker = KZQAlbumPickerController::create();
    picker->initWithRootViewController(picker->m_albumPicker);
    // Held weakly, so the album list does not keep the picker alive, while the picker owns the
    // album list through m_albumPicker.
    picker->m_albumPicker->setDelegate(std::weak_ptr<KZQAssetPickerControllerDelegate>(picker));
    picker->m_albumPicker->setMaxIndex(maxIndex);
    picker->m_chooseBlock = std::move(didChooseBlock);
    return picker;
}

void KZQImagePicker::cancelImagePicker() {
    dismissViewControllerAnimated(true);
}

void KZQImagePicker::doneForSelectedAssets(const std::vector<std::shared_ptr<AssetModel>>& assets) {
    // Keeps the picker referenced until the call ends, while the block and the dismissal run.
    auto keep = platform::sharedFrom<KZQImagePicker>(this);
    std::vector<std::shared_ptr<platform::Image>> images;
    for (const auto& model : assets) {
        // Null models, models without an asset and non-photo assets are skipped, so the list can
        // be shorter than assets while keeping their order.
        if (!model || !model->asset() || model->asset()->type() != platform::AssetType::photo) continue;
        auto representation = model->asset()->defaultRepresentation();
        if (!representation) continue;
        // The platform's pictures carry no orientation of their own: the pixels are turned upright.
        if (auto picture = platform::orientedUpright(representation->fullResolutionImage(),
                                                     representation->orientation()))
            images.push_back(picture);
    }
    if (m_chooseBlock) m_chooseBlock(images);
    dismissViewControllerAnimated(true);
}

} // namespace vuvar
