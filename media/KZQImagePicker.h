#pragma once
// The app's own multi-select photo picker: a navigation stack of the album list and one album's
// photo grid, presented modally. Done hands the chosen photos, as full-resolution upright
// pictures in the order of choosing (videos left out), to the block and closes the picker.
#include "core/KZQNavigationController.h"
#include "media/KZQAlbumPickerController.h"
#include "media/KZQAssetPickerControllerDelegate.h"
#include "platform/foundation/Lifetime.h"
#include "platform/gfx/Image.h"

#include <functional>
#include <memory>
#include <vector>

namespace vuvar {

class KZQImagePicker : public KZQNavigationController, public KZQAssetPickerControllerDelegate {
  public:
    using ChooseBlock = std::function<void(const std::vector<std::shared_ptr<platform::Image>>& images)>;

    static std::shared_ptr<KZQImagePicker> initWithAlbumPickerWithMaxIndex(std::int64_t maxIndex,
                                                                           ChooseBlock didChooseBlock);
    explicit KZQImagePicker(platform::CreateKey key) : KZQNavigationController(key) {}

    const std::shared_ptr<platform::ViewController>& superVC() const { return m_superVC; }
    void setSuperVC(std::shared_ptr<platform::ViewController> vc) { m_superVC = std::move(vc); }
    const ChooseBlock& chooseBlock() const { return m_chooseBlock; }
    void setChooseBlock(ChooseBlock block) { m_chooseBlock = std::move(block); }
    const std::shared_ptr<KZQAlbumPickerController>& albumPicker() const { return m_albumPicker; }

    void cancelImagePicker() override;
    void doneForSelectedAssets(const std::vector<std::shared_ptr<AssetModel>>& assets) override;

  private:
    std::shared_ptr<platform::ViewController> m_superVC;
    ChooseBlock m_chooseBlock;
    std::shared_ptr<KZQAlbumPickerController> m_albumPicker;
};

} // namespace vuvar
