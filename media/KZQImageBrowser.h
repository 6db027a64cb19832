#pragma once
// The app's full-screen picture viewer: a horizontally paging collection view with one zoomable
// page (KZQImageItem) per picture, opened only through the launcher (KZQImageHelper). Four styles
// (KZQImageBrowserStyle.h):
//
// - Scale (0) and fade (1): presented without animation over a snapshot of the key window, which
//   darkens while the first picture grows out of its thumbnail (or fades in); page dots for more
//   than one picture; a single tap closes it, the picture flying back into its thumbnail in 0.28 s
//   (or growing and fading out in 0.84 s).
// - Choose (2): pushed onto the host's stack as the asset picker's preview, titled "相册", with a
//   choose button on the bar and a toolbar whose "确定" counts the choice against a maximum.
// - Delete (3): pushed, titled with the page ("2/3"), with a trash button that deletes the page on
//   screen. When the host's stack hides its system bar, the browser shows a bar of its own so the
//   title and the trash button stay visible and usable.
//
// The browser holds its host screen; the delegate weakly. Main thread only, except that the
// darkening layer's 1 x 1 black picture is made on a background queue.
#include "core/KZQBaseViewController.h"
#include "media/AssetModel.h"
#include "media/KZQBrowserModel.h"
#include "media/KZQImageBrowserDelegate.h"
#include "media/KZQImageBrowserStyle.h"
#include "media/KZQImageItem.h"
#include "platform/foundation/Lifetime.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PageControl.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vuvar {

class KZQImageBrowser : public KZQBaseViewController,
                        public platform::CollectionViewDataSource,
                        public platform::CollectionViewDelegate,
                        public KZQImageItemDelegate {
  public:
    using ModelList = std::vector<std::shared_ptr<KZQBrowserModel>>;

    static constexpr platform::Duration kDarkenDuration{0.28};
    static constexpr platform::Duration kFlyBackDuration{0.28};
    static constexpr platform::Duration kFadeOutDuration{0.84};
    static constexpr double kFadeOutGrowth = 37.5; // points on every side
    static constexpr double kToolbarHeight = 49;
    static constexpr double kBarHeight = 44;
    static constexpr double kChooseExtraHeight = 5;
    static constexpr double kChooseButtonSide = 30;
    static constexpr double kDotsBottom = 40;
    static constexpr double kDotsHeight = 20;
    static constexpr const char* kAlbumTitle = "相册";
    static constexpr const char* kDoneText = "确定";
    static constexpr const char* kPageTitleText = "%ld/%ld";
    static constexpr const char* kMissingSourceText =
        "错误：当KZQImageBrowserShowAnimationStyleScale时，请传入源imageView控件.";

    static std::shared_ptr<KZQImageBrowser>
    initWithParentViewController(const std::shared_ptr<platform::ViewController>& parent, std::uint64_t style,
                                 const ModelList& modelArr, std::int64_t currentIndex);
    KZQImageBrowser(platform::CreateKey, std::shared_ptr<platform::ViewController> parent,
                    std::uint64_t style, ModelList modelArr, std::int64_t currentIndex);

    // Pushes (choose, delete) or presents (scale, fade; refused silently when a page lacks its
    // source view in the scale style).
    void showImageBrowser();
    // Null, or what is wrong: a page of the scale style without a source view.
    static std::optional<std::string> check(const ModelList& models, std::uint64_t style);
    // The view drawn at its bounds size and the main screen's scale.
    static std::shared_ptr<platform::Image> backBoardImageFromView(platform::View& view);
    void hideImageBrowser();
    // Shows the system bar when hidden and hides it when shown (nothing is wired to it).
    void hideNavigationBar();

    // ---- actions and steps ----
    void chooseItemAction();
    void doneItemAction();
    void deleteItemAction();
    void methodDoneCount();
    void didCheckChoose();
    void loadNavTitle();
    void loadNav();
    void loadToolBarView();
    void setCurrentItem();

    // ---- what it holds ----
    std::uint64_t style() const { return m_style; }
    const ModelList& modelArr() const { return m_modelArr; }
    std::int64_t currentIndex() const { return m_currentIndex; }
    const std::shared_ptr<KZQImageItem>& currentImageItem() const { return m_currentImageItem; }
    const std::shared_ptr<platform::ViewController>& superVC() const { return m_superVC; }
    const std::shared_ptr<platform::Image>& backBoardImage() const { return m_backBoardImage; }
    const std::shared_ptr<platform::ImageView>& backBoardView() const { return m_backBoardView; }
    const std::shared_ptr<platform::ImageView>& blurImageView() const { return m_blurImageView; }
    bool isFirstShow() const { return m_firstShow; }
    const std::shared_ptr<platform::CollectionView>& imageCollectionView() const {
        return m_imageCollectionView;
    }
    const std::shared_ptr<platform::PageControl>& imagePageControl() const { return m_imagePageControl; }
    const std::shared_ptr<platform::BarButtonItem>& doneItem() const { return m_doneItem; }
    const std::shared_ptr<platform::Button>& chooseItem() const { return m_chooseItem; }
    std::int64_t currectCount() const { return m_currectCount; }
    std::shared_ptr<KZQImageBrowserDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<KZQImageBrowserDelegate> delegate) { m_delegate = std::move(delegate); }
    std::int64_t maxIndex() const { return m_maxIndex; }
    void setMaxIndex(std::int64_t maxIndex) { m_maxIndex = maxIndex; }
    const std::shared_ptr<AssetSelection>& selectedAssetArr() const { return m_selectedAssetArr; }
    void setSelectedAssetArr(std::shared_ptr<AssetSelection> selection) {
        m_selectedAssetArr = std::move(selection);
    }
    // The bar the delete style shows on a stack without a visible system bar (else nullptr).
    const std::shared_ptr<platform::NavigationBar>& ownNavigationBar() const { return m_ownBar; }
    // The size of a page in this style.
    platform::Size pageSize() const;

    // ---- life cycle ----
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    std::string className() const override { return "KZQImageBrowser"; }

    // ---- pages ----
    int collectionView_numberOfItemsInSection(platform::CollectionView&, int) override;
    std::shared_ptr<platform::CollectionViewCell>
    collectionView_cellForItemAtIndexPath(platform::CollectionView&, const platform::IndexPath&) override;
    void scrollViewDidScroll(platform::ScrollView&) override;
    void scrollViewDidEndDecelerating(platform::ScrollView&) override;
    void didSelectedImageItemToHide() override;

  private:
    bool isModal() const;
    const std::shared_ptr<platform::CollectionView>& collectionView();
    const std::shared_ptr<platform::PageControl>& pageControl();
    void loadOwnBar();
    void darken(std::shared_ptr<platform::Image> black);
    void chooseTapped();
    void doneTapped(platform::BarButtonItem&);
    void deleteTapped(platform::BarButtonItem&);
    void ownBarBack();

    std::uint64_t m_style;
    ModelList m_modelArr;
    std::int64_t m_currentIndex;
    std::shared_ptr<KZQImageItem> m_currentImageItem;
    std::shared_ptr<platform::ViewController> m_superVC;
    std::shared_ptr<platform::Image> m_backBoardImage;
    std::shared_ptr<platform::ImageView> m_backBoardView;
    std::shared_ptr<platform::ImageView> m_blurImageView;
    bool m_firstShow = true;
    std::shared_ptr<platform::CollectionView> m_imageCollectionView;
    std::shared_ptr<platform::PageControl> m_imagePageControl;
    std::shared_ptr<platform::BarButtonItem> m_doneItem;
    std::shared_ptr<platform::Button> m_chooseItem;
    std::int64_t m_currectCount = 0;
    std::weak_ptr<KZQImageBrowserDelegate> m_delegate;
    std::int64_t m_maxIndex = 0;
    std::shared_ptr<AssetSelection> m_selectedAssetArr;
    std::shared_ptr<platform::NavigationBar> m_ownBar;
    std::shared_ptr<platform::View> m_ownBarGround;
};

} // namespace vuvar
