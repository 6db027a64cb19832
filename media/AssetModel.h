#pragma once
// One photo of the device's album as the app's asset picker and the browser's choose style handle
// it: the library asset and whether it is in the current selection. Shared by reference: the
// picker's grid, its selection list and the browser's pages hold the same objects.
#include "platform/foundation/Lifetime.h"
#include "platform/services/PhotoLibrary.h"

#include <memory>
#include <vector>

namespace vuvar {

class AssetModel {
  public:
    static std::shared_ptr<AssetModel> create(std::shared_ptr<platform::Asset> asset) {
        return platform::make<AssetModel>(std::move(asset));
    }
    AssetModel(platform::CreateKey, std::shared_ptr<platform::Asset> asset) : m_asset(std::move(asset)) {}

    const std::shared_ptr<platform::Asset>& asset() const { return m_asset; }
    void setAsset(std::shared_ptr<platform::Asset> asset) { m_asset = std::move(asset); }
    // Not selected when made.
    bool selected() const { return m_selected; }
    void setSelected(bool selected) { m_selected = selected; }

  private:
    std::shared_ptr<platform::Asset> m_asset;
    bool m_selected = false;
};

// The chooser's selection: one list object that the asset picker, the launcher and the browser
// all work on.
using AssetSelection = std::vector<std::shared_ptr<AssetModel>>;

} // namespace vuvar
