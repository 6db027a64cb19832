#pragma once
// What the album list and the photo grid tell the picker that holds them. Both optional.
#include "media/AssetModel.h"
#include "platform/ui/BarButtonItem.h"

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

// The "取消" item of both screens: it goes to the delegate as it is when the item is made.
inline std::shared_ptr<platform::BarButtonItem>
cancelPickerItem(const std::weak_ptr<KZQAssetPickerControllerDelegate>& delegate) {
    return platform::BarButtonItem::create("取消", platform::BarButtonItem::Style::plain,
                                           [target = delegate](platform::BarButtonItem&) {
                                               if (auto d = target.lock()) d->cancelImagePicker();
                                           });
}

} // namespace vuvar
