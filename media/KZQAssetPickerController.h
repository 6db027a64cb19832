#pragma once
// One album's photos in the app's own photo picker: a grid of thumbnails four to a row, newest
// first, each with a choose button; a toolbar with "预览" (the chosen photos in the browser) and
// "确定" with the count. Choosing counts against the maximum (0: none) with the browser's rule;
// a tap on a thumbnail previews the whole album in the browser's choose style, which works on the
// same selection list. The list is built off the main thread.
#include "core/KZQBaseViewController.h"
#include "media/AssetItemCell.h"
#include "media/AssetModel.h"
#include "media/KZQAssetPickerControllerDelegate.h"
#include "media/KZQImageBrowserDelegate.h"
#include "platform/foundation/Lifetime.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/CollectionView.h"

#include <memory>
#include <string>
#include <vector>

namespace vuvar {

class KZQAssetPickerController : public KZQBaseViewController,
                                 public platform::CollectionViewDataSource,
                                 public platform::CollectionViewDelegate,
                                 public AssetItemCellDelegate,
                                 public KZQImageBrowserDelegate {
  public:
    static constexpr double kToolbarHeight = 44;
    static constexpr double kSpacing = 5;
    static constexpr const char* kTitle = "相册";
    static constexpr const char* kPreviewText = "预览";

    static std::shared_ptr<KZQAssetPickerController> create();
    explicit KZQAssetPickerController(platform::CreateKey);

    const std::shared_ptr<platform::BarButtonItem>& previewItem() const { return m_previewItem; }
    const std::shared_ptr<platform::BarButtonItem>& doneItem() const { return m_doneItem; }
    const std::shared_ptr<platform::CollectionView>& assetCollectionView() const {
        return m_assetCollectionView;
    }
    const std::vector<std::shared_ptr<AssetModel>>& assetArr() const { return m_assetArr; }
    const std::shared_ptr<AssetSelection>& selectedAssetArr() const { return m_selectedAssetArr; }
    std::int64_t currectCount() const { return m_currectCount; }
    std::shared_ptr<KZQAssetPickerControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<KZQAssetPickerControllerDelegate> delegate) {
        m_delegate = std::move(delegate);
    }
    const std::shared_ptr<platform::AssetsGroup>& assetGroup() const { return m_assetGroup; }
    void setAssetGroup(std::shared_ptr<platform::AssetsGroup> group) { m_assetGroup = std::move(group); }
    std::int64_t maxIndex() const { return m_maxIndex; }
    void setMaxIndex(std::int64_t maxIndex) { m_maxIndex = maxIndex; }

    void loadNav();
    void loadToolBarView();
    void loadCollectionView();
    // Builds the asset list again and reloads the grid (main thread: the library changed).
    void prepareAssetData();
    void showPreviewAction();
    void doneItemAction();
    void methodDoneCount();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    std::string className() const override { return "KZQAssetPickerController"; }

    int collectionView_numberOfItemsInSection(platform::CollectionView&, int) override;
    std::shared_ptr<platform::CollectionViewCell>
    collectionView_cellForItemAtIndexPath(platform::CollectionView&, const platform::IndexPath&) override;
    void collectionView_didSelectItemAtIndexPath(platform::CollectionView&,
                                                 const platform::IndexPath&) override;
    void didChooseAssetItemButton(platform::Button& button,
                                  const std::shared_ptr<AssetModel>& model) override;
    void didDismissKZQImageBrowser() override;
    void didDoneToChooseKZQImageBrowser() override;

  private:
    static std::vector<std::shared_ptr<AssetModel>>
    newestFirst(const std::shared_ptr<platform::AssetsGroup>& group);
    void assetsReady(std::vector<std::shared_ptr<AssetModel>> assets);
    void openBrowser(const std::vector<std::shared_ptr<AssetModel>>& assets, std::int64_t index);
    void libraryChanged(const platform::Notification&);
    void previewTapped(platform::BarButtonItem&);
    void doneTapped(platform::BarButtonItem&);

    std::shared_ptr<platform::BarButtonItem> m_previewItem;
    std::shared_ptr<platform::BarButtonItem> m_doneItem;
    std::shared_ptr<platform::CollectionView> m_assetCollectionView;
    std::vector<std::shared_ptr<AssetModel>> m_assetArr;
    std::shared_ptr<AssetSelection> m_selectedAssetArr;
    std::int64_t m_currectCount = 0;
    std::weak_ptr<KZQAssetPickerControllerDelegate> m_delegate;
    std::shared_ptr<platform::AssetsGroup> m_assetGroup;
    std::int64_t m_maxIndex = 0;
    std::shared_ptr<platform::NotificationCenter::Token> m_changes;
};

} // namespace vuvar
