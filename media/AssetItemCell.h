#pragma once
// One thumbnail of the asset picker's grid: the asset's square thumbnail filling the cell and a
// 30-point choose button at its top-right corner (an empty ring, a tick when chosen). The button
// tells the delegate (held weakly); a tap elsewhere on the cell is the grid's.
#include "media/AssetModel.h"
#include "platform/foundation/Lifetime.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/ImageView.h"

#include <memory>

namespace vuvar {

class AssetItemCellDelegate {
  public:
    virtual ~AssetItemCellDelegate() = default;
    virtual void didChooseAssetItemButton(platform::Button& button,
                                          const std::shared_ptr<AssetModel>& model) = 0;
};

class AssetItemCell : public platform::CollectionViewCell {
  public:
    static constexpr const char* kReuseIdentifier = "identifier_asset";
    static constexpr double kChooseSide = 30;
    static constexpr double kChooseInset = 3;

    static std::shared_ptr<AssetItemCell> create(const platform::Rect& frame);
    AssetItemCell(platform::CreateKey key, const platform::Rect& frame);

    const std::shared_ptr<platform::Button>& chooseBtn() const { return m_chooseBtn; }
    const std::shared_ptr<platform::ImageView>& pictureView() const { return m_pictureView; }
    std::shared_ptr<AssetItemCellDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<AssetItemCellDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::shared_ptr<AssetModel>& dataModel() const { return m_dataModel; }
    // Shows the asset's thumbnail and its chosen state.
    void setDataModel(std::shared_ptr<AssetModel> model);
    void chooseBtnAction();

  private:
    std::shared_ptr<platform::Button> m_chooseBtn;
    std::weak_ptr<AssetItemCellDelegate> m_delegate;
    std::shared_ptr<platform::ImageView> m_pictureView;
    std::shared_ptr<AssetModel> m_dataModel;
};

} // namespace vuvar
