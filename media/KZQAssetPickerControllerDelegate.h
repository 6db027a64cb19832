#pragma once
// What the album list and the photo grid tell the picker that holds them. Both optional.
#include "media/AssetModel.h"

#include <memory>
#include <vector>

namespace vuvar {

class KZQAssetPickerControllerDelegate {
  public:
    virtual ~KZQAssetPickerControllerDelegate() = default;
    // The chosen photos, in the order of choosing.
    virtual void doneForSelectedAssets(const std::vector<std::shared_ptr<AssetModel>>& /*assets*/) {}
    virtual void cancelAssetPickerController() {}
    // The "取消" buttons of both screens.
    virtual void cancelImagePicker() {}
};

} // namespace vuvar
