/*
 * Shows one album's photos newest first in a four-column grid, lets the steward choose up to a
 * maximum, and hands the choice to the delegate. The first list is built on a background queue and
 * set on the main thread; later library changes rebuild it on the main thread. Choices live in one
 * selection list that the grid's buttons and the image browser both change. After the browser
 * closes, the done count is recomputed from the models' selected flags. Done with a selection
 * sends it to the delegate; done with none cancels.
 */
#include "media/KZQAssetPickerController.h"

#include "media/AssetChoice.h"
#include "media/KZQImageBrowserStyle.h"
#include "media/KZQImageHelper.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Toolbar.h"
#include "uikit/UIDeviceCommon.h"

#include <algorithm>
#include <cstdio>

namespace vuvar {

std::shared_ptr<KZQAssetPickerController> KZQAssetPickerController::create() {
    return platform::make<KZQAssetPickerController>();
}

KZQAssetPickerController::KZQAssetPickerController(platform::CreateKey key)
    : KZQBaseViewController(key), m_selectedAssetArr(std::make_shared<AssetSelection>()) {}

void KZQAssetPickerController::viewDidLoad() {
    KZQBaseViewController::viewDidLoad();
    m_assetArr.clear();
    // Reset before the grid is built, so a fresh load starts with nothing chosen and the done
    // count at zero.
    m_selectedAssetArr->clear();
    m_currectCount = 0;
    loadNav();
    loadToolBarView();
    loadCollectionView();
    // The first list is built off the main thread (without the screen, which must not end its
    // life there) and handed to the grid on the main thread, complete.
    platform::DispatchQueue::global().async(
        [weak = platform::weakFrom<KZQAssetPickerController>(this), group = m_assetGroup] {
            // Uses the group copied when the view loaded, so setAssetGroup has to come before
            // that; a null group gives an empty grid.
            auto list = newestFirst(group);
            platform::DispatchQueue::main().async([weak, list = std::move(list)]() mutable {
                // If the controller is gone by the time the list is ready, the list is dropped.
                if (auto self = weak.lock()) self->assetsReady(std::move(list));
            });
        });
}

void KZQAssetPickerController::loadNav() {
    navigationItem().setTitle(kTitle);
    navigationItem().setRightBarButtonItem(cancelPickerItem(m_delegate));
}

void KZQAssetPickerController::loadToolBarView() {
    m_previewItem =
        platform::BarButtonItem::create(kPreviewText, platform::BarButtonItem::Style::done,
                                        platform::weakCall(this, &KZQAssetPickerController::previewTapped));
    m_doneItem =
        platform::BarButtonItem::create("确定", platform::BarButtonItem::Style::done,
                                        platform::weakCall(this, &KZQAssetPickerController::doneTapped));
    // Starts disabled; in this file only AssetChoice::showCount, called with each new count,
    // touches it afterwards.
    m_doneItem->setEnabled(false);
    if (auto navigation = navigationController()) {
        auto& toolbar = navigation->toolbar();
        toolbar.setBarStyle(platform::BarStyle::defaultStyle);
        // The toolbar is placed along the bottom edge of the screen, kToolbarHeight tall, and only
        // when the grid sits in a navigation controller.
        toolbar.setFrame({0, UIDeviceCommon::screenHeight() - kToolbarHeight, UIDeviceCommon::screenWidth(),
                          kToolbarHeight});
    }
    setToolbarItems(
        {m_previewItem,
         platform::BarButtonItem::createWithSystemItem(platform::BarButtonItem::SystemItem::flexibleSpace),
         m_doneItem});
}

void KZQAssetPickerController::loadCollectionView() {
    auto layout = platform::CollectionViewFlowLayout::create();
    // Four cells to a row: an application frame 320 points wide gives sides of (320 − 25) / 4 =
    // 73.75.
    double side = (platform::Screen::main().applicationFrame().width - 25) / 4;
    layout->itemSize = {side, side};
    layout->minimumLineSpacing = kSpacing;
    layout->minimumInteritemSpacing = 0.1;
    layout->sectionInset = {kSpacing, kSpacing, kSpacing, kSpacing};
    m_assetCollectionView = platform::CollectionView::create(view()->bounds(), layout);
    m_assetCollectionView->setAutoresizingMask(platform::AutoresizingFlexibleSize);
    m_assetCollectionView->setBackgroundColor(platform::Color::clear());
    m_assetCollectionView->setShowsHorizontalScrollIndicator(false);
    m_assetCollectionView->setShowsVerticalScrollIndicator(false);
    m_assetCollectionView->setDelaysContentTouches(false);
    auto self = platform::sharedFrom<KZQAssetPickerController>(this);
    m_assetCollectionView->setDataSource(std::weak_ptr<platform::CollectionViewDataSource>(self));
    m_assetCollectionView->setDelegate(std::weak_ptr<platform::CollectionViewDelegate>(self));
    // Cells are registered as AssetItemCell, which the static cast in
    // collectionView_cellForItemAtIndexPath relies on.
    m_assetCollectionView->registerClass<AssetItemCell>(AssetItemCell::kReuseIdentifier);
    view()->addSubview(m_assetCollectionView);
}

std::vector<std::shared_ptr<AssetModel>>
KZQAssetPickerController::newestFirst(const std::shared_ptr<platform::AssetsGroup>& group) {
    std::vector<std::shared_ptr<AssetModel>> list;
    if (!group) return list;
    group->reload();
    // The group is reloaded first, so the list reflects the library as it is now. Inserting each
    // asset at the front reverses the group's order: assets a, b, c give c, b, a.
    for (const auto& asset : group->assets())
        list.insert(list.begin(), AssetModel::create(asset));
    return list;
}

void KZQAssetPickerController::prepareAssetData() {
    // Builds synchronously on the calling thread, unlike the first load in viewDidLoad; fresh
    // models replace the old ones.
    assetsReady(newestFirst(m_assetGroup));
}

void KZQAssetPickerController::assetsReady(std::vector<std::shared_ptr<AssetModel>> assets) {
    m_assetArr = std::move(assets);
    if (m_assetCollectionView) m_assetCollectionView->reloadData();
}

// ---- appearance ----

void KZQAssetPickerController::viewWillAppear(bool animated) {
    KZQBaseViewController::viewWillAppear(animated);
    // The toolbar is shown while the grid is on screen and hidden again in viewWillDisappear.
    if (auto navigation = navigationController()) navigation->setToolbarHidden(false, true);
    // Library changes are heard only while m_changes holds the token, which viewWillDisappear
    // releases.
    m_changes = platform::NotificationCenter::defaultCenter().addObserver(
        platform::PhotoLibrary::kChangedNotification,
        platform::weakCall(this, &KZQAssetPickerController::libraryChanged));
}

void KZQAssetPickerController::viewWillDisappear(bool animated) {
    KZQBaseViewController::viewWillDisappear(animated);
    if (auto navigation = navigationController()) navigation->setToolbarHidden(true, true);
    m_changes.reset();
}

void KZQAssetPickerController::libraryChanged(const platform::Notification&) {
    prepareAssetData();
}

// ---- the grid ----

int KZQAssetPickerController::collectionView_numberOfItemsInSection(platform::CollectionView&, int) {
    return int(m_assetArr.size());
}

std::shared_ptr<platform::CollectionViewCell>
KZQAssetPickerController::collectionView_cellForItemAtIndexPath(platform::CollectionView& cv,
                                                                const platform::IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<AssetItemCell>(
        cv.dequeueReusableCellWithReuseIdentifier(AssetItemCell::kReuseIdentifier, indexPath));
    // Cells are reused, so the model and delegate are set anew each time. The identifier is
    // one-based: item 0 becomes "asset-1".
    cell->setDataModel(m_assetArr[std::size_t(indexPath.item())]);
    cell->setDelegate(
        std::weak_ptr<AssetItemCellDelegate>(platform::sharedFrom<KZQAssetPickerController>(this)));
    cell->setAccessibilityIdentifier("asset-" + std::to_string(indexPath.item() + 1));
    return cell;
}

void KZQAssetPickerController::didChooseAssetItemButton(platform::Button& button,
                                                        const std::shared_ptr<AssetModel>& model) {
    // When toggle returns false, the button and the done count are left as they are. Otherwise the
    // button follows the model's selected flag.
    if (!AssetChoice::toggle(model, m_selectedAssetArr.get(), m_currectCount, m_maxIndex)) return;
    button.setSelected(model->selected());
    methodDoneCount();
}

void KZQAssetPickerController::methodDoneCount() {
    AssetChoice::showCount(*m_doneItem, m_currectCount);
}

void KZQAssetPickerController::openBrowser(const std::vector<std::shared_ptr<AssetModel>>& assets,
                                           std::int64_t index) {
    auto& launcher = KZQImageHelper::instanceSingleton();
    launcher.setDelegate(
        std::weak_ptr<KZQImageBrowserDelegate>(platform::sharedFrom<KZQAssetPickerController>(this)));
    launcher.setMaxIndex(m_maxIndex);
    launcher.setSelectedAssetArr(m_selectedAssetArr);
    // The browser gets these assets and a start index, and it shares this grid's selection list
    // and maximum. The grid becomes its delegate, so dismissing the browser or choosing done in it
    // comes back here.
    BrowserPictures pictures(assets.begin(), assets.end());
    launcher.loadImageBrowser(pictures, std::nullopt, KZQImageBrowserShowAnimationStyleChoose, index,
                              platform::sharedFrom<KZQAssetPickerController>(this));
}

void KZQAssetPickerController::collectionView_didSelectItemAtIndexPath(platform::CollectionView&,
                                                                       const platform::IndexPath& indexPath) {
    // A tap browses the whole grid, starting at the tapped photo.
    openBrowser(m_assetArr, indexPath.item());
}

void KZQAssetPickerController::previewTapped(platform::BarButtonItem&) {
    showPreviewAction();
}

void KZQAssetPickerController::showPreviewAction() {
    // Preview with nothing chosen does nothing; otherwise it browses only the chosen photos,
    // starting at the first.
    if (m_selectedAssetArr->empty()) return;
    openBrowser(*m_selectedAssetArr, 0);
}

void KZQAssetPickerController::didDismissKZQImageBrowser() {
    // The browser may have changed choices, so the grid is redrawn and the count is recomputed
    // from the models' selected flags: three flagged models give a count of 3.
    if (m_assetCollectionView) m_assetCollectionView->reloadData();
    m_currectCount =
        std::count_if(m_assetArr.begin(), m_assetArr.end(), [](const auto& m) { return m->selected(); });
    methodDoneCount();
}

void KZQAssetPickerController::didDoneToChooseKZQImageBrowser() {
    doneItemAction();
}

void KZQAssetPickerController::doneTapped(platform::BarButtonItem&) {
    doneItemAction();
}

void KZQAssetPickerController::doneItemAction() {
    auto d = delegate();
    // With no delegate nothing happens. An empty choice cancels instead of sending an empty list,
    // whether done came from the toolbar or from the browser.
    if (!d) return;
    if (!m_selectedAssetArr->empty())
        d->doneForSelectedAssets(*m_selectedAssetArr);
    else
        d->cancelAssetPickerController();
}

} // namespace vuvar
