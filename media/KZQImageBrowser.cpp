/*
 * Shows a list of pages in a horizontally paged grid. The scale and fade styles are presented over
 * the parent on a snapshot of the key window that then darkens, and every other style is pushed on
 * the parent's navigation stack. The choose style toggles assets against a selection list, a count
 * and a maximum through AssetChoice, and it reports "done" to the delegate. The delete style
 * removes the current page and tells the delegate its index. The current index follows scrolling
 * and drives the choose button, the page title and the dots, and closing pops a pushed browser or
 * animates a presented one back before dismissing it.
 */
#include "media/KZQImageBrowser.h"
#include "uikit/PictureNames.h"

#include "media/AssetChoice.h"
#include "media/KZQImageBrowserCell.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"
#include "uikit/UIDeviceCommon.h"
#include "uikit/UIImageCommon.h"

#include <algorithm>
#include <cstdio>

namespace vuvar {

using platform::Rect;
using platform::Size;

namespace {

std::string formatted(const char* format, long a, long b = 0) {
    char text[128];
    // The text is cut at 127 characters; the format always receives two longs, the second being 0
    // when it is not given.
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

Rect keyWindowBounds() {
    auto window = platform::Window::keyWindow();
    // With no key window the main screen's bounds stand in.
    return window ? window->bounds() : platform::Screen::main().bounds();
}

} // namespace

std::shared_ptr<KZQImageBrowser>
KZQImageBrowser::initWithParentViewController(const std::shared_ptr<platform::ViewController>& parent,
                                              std::uint64_t style, const ModelList& modelArr,
                                              std::int64_t currentIndex) {
    return platform::make<KZQImageBrowser>(parent, style, modelArr, currentIndex);
}

KZQImageBrowser::KZQImageBrowser(platform::CreateKey key, std::shared_ptr<platform::ViewController> parent,
                                 std::uint64_t style, ModelList modelArr, std::int64_t currentIndex)
    : KZQBaseViewController(key), m_style(style), m_modelArr(std::move(modelArr)),
      m_currentIndex(currentIndex), m_superVC(std::move(parent)) {
    // The snapshot is taken when the browser is made, before it is shown, so it pictures the
    // screen that the presented styles draw over.
    if (auto window = platform::Window::keyWindow()) m_backBoardImage = backBoardImageFromView(*window);
}

bool KZQImageBrowser::isModal() const {
    // Only these two styles are presented; any other style is pushed by showImageBrowser and
    // popped by hideImageBrowser.
    return m_style == KZQImageBrowserShowAnimationStyleScale ||
           m_style == KZQImageBrowserShowAnimationStyleFade;
}

std::shared_ptr<platform::Image> KZQImageBrowser::backBoardImageFromView(platform::View& view) {
    return platform::Renderer::renderView(view, platform::Screen::main().scale());
}

std::optional<std::string> KZQImageBrowser::check(const ModelList& models, std::uint64_t style) {
    // Only the scale style needs a source view for every page, because it grows out of and flies
    // back into each one; the first page without one yields the message, otherwise nothing.
    if (style != KZQImageBrowserShowAnimationStyleScale) return std::nullopt;
    for (const auto& model : models)
        if (!model || !model->imageView()) return std::string(kMissingSourceText);
    return std::nullopt;
}

void KZQImageBrowser::showImageBrowser() {
    // Without a parent, nothing is shown.
    if (!m_superVC) return;
    auto self = platform::sharedFrom<KZQImageBrowser>(this);
    if (!isModal()) {
        // A pushed style with no navigation controller on the parent does nothing.
        if (auto navigation = m_superVC->navigationController()) navigation->pushViewController(self, true);
        return;
    }
    // A failed check leaves the browser unshown, and the message is not displayed.
    if (check(m_modelArr, m_style)) return;
    // It is presented without animation; viewDidAppear then hides the status bar.
    m_superVC->presentViewController(self, false);
}

Size KZQImageBrowser::pageSize() const {
    Rect window = keyWindowBounds();
    double applicationHeight = platform::Screen::main().applicationFrame().height;
    // The choose style leaves room for the navigation bar and the toolbar, the delete style for
    // the navigation bar only, and the presented styles take the whole window.
    switch (m_style) {
    case KZQImageBrowserShowAnimationStyleChoose:
        return {window.width, applicationHeight - kBarHeight - kToolbarHeight};
    case KZQImageBrowserShowAnimationStyleDelete:
        return {window.width, applicationHeight - kBarHeight};
    default:
        return window.size();
    }
}

// ---- the view ----

const std::shared_ptr<platform::CollectionView>& KZQImageBrowser::collectionView() {
    // The view is built once, so the page size is read only on the first call and later calls
    // return the same view.
    if (m_imageCollectionView) return m_imageCollectionView;
    Size page = pageSize();
    auto layout = platform::CollectionViewFlowLayout::create();
    layout->scrollDirection = platform::CollectionViewScrollDirection::horizontal;
    layout->itemSize = page;
    layout->minimumLineSpacing = 0;
    layout->minimumInteritemSpacing = 0;
    double height =
        page.height + (m_style == KZQImageBrowserShowAnimationStyleChoose ? kChooseExtraHeight : 0);
    m_imageCollectionView = platform::CollectionView::create({0, 0, page.width, height}, layout);
    m_imageCollectionView->setBackgroundColor(platform::Color::clear());
    m_imageCollectionView->setShowsHorizontalScrollIndicator(false);
    m_imageCollectionView->setShowsVerticalScrollIndicator(false);
    m_imageCollectionView->setPagingEnabled(true);
    auto self = platform::sharedFrom<KZQImageBrowser>(this);
    // Both the data source and the delegate are held weakly, so the grid does not keep the browser
    // alive.
    m_imageCollectionView->setDataSource(std::weak_ptr<platform::CollectionViewDataSource>(self));
    m_imageCollectionView->setDelegate(std::weak_ptr<platform::CollectionViewDelegate>(self));
    m_imageCollectionView->registerClass<KZQImageBrowserCell>(KZQImageBrowserCell::kReuseIdentifier);
    return m_imageCollectionView;
}

const std::shared_ptr<platform::PageControl>& KZQImageBrowser::pageControl() {
    if (m_imagePageControl) return m_imagePageControl;
    Rect window = keyWindowBounds();
    // The dots sit kDotsBottom above the bottom edge of the window, across its full width.
    m_imagePageControl =
        platform::PageControl::create({0, window.height - kDotsBottom, window.width, kDotsHeight});
    m_imagePageControl->setNumberOfPages(int(m_modelArr.size()));
    m_imagePageControl->setCurrentPage(int(m_currentIndex));
    // The dots only show the position; paging is done by swiping the grid.
    m_imagePageControl->setUserInteractionEnabled(false);
    return m_imagePageControl;
}

void KZQImageBrowser::viewDidLoad() {
    KZQBaseViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(platform::Color::black());
    if (m_style == KZQImageBrowserShowAnimationStyleChoose) {
        setEdgesForExtendedLayout(RectEdgeNone);
        root->addSubview(collectionView());
        loadNav();
        loadToolBarView();
        m_currectCount = 0;
        // The count starts from the pages whose assets are already chosen, and methodDoneCount
        // shows it on the done item.
        for (const auto& model : m_modelArr)
            if (model->assetModel() && model->assetModel()->selected()) ++m_currectCount;
        methodDoneCount();
    } else if (m_style == KZQImageBrowserShowAnimationStyleDelete) {
        setEdgesForExtendedLayout(RectEdgeNone);
        root->addSubview(collectionView());
        loadNav();
        loadOwnBar();
    } else {
        // The layers are stacked in this order: the snapshot, a black layer at alpha 0, the pages,
        // then the dots when there is more than one page.
        Rect screen = platform::Screen::main().bounds();
        m_backBoardView = platform::ImageView::create(screen);
        m_backBoardView->setImage(m_backBoardImage);
        root->addSubview(m_backBoardView);
        m_blurImageView = platform::ImageView::create(screen);
        m_blurImageView->setAlpha(0);
        root->addSubview(m_blurImageView);
        root->addSubview(collectionView());
        if (m_modelArr.size() > 1) root->addSubview(pageControl());
        auto weak = platform::weakFrom<KZQImageBrowser>(this);
        // The black image is made on a global queue and handed back on the main queue; the weak
        // reference drops it if the browser is already gone.
        platform::DispatchQueue::global().async([weak] {
            auto black = UIImageCommon::imageWithColor(platform::Color::black());
            platform::DispatchQueue::main().async([weak, black] {
                if (auto self = weak.lock()) self->darken(black);
            });
        });
    }
    // This starts on the given page; index 2 with a frame width of 375 gives an offset of 750.
    collectionView()->setContentOffset({double(m_currentIndex) * collectionView()->frame().width, 0});
}

void KZQImageBrowser::darken(std::shared_ptr<platform::Image> black) {
    // The black layer gets its image first and then fades from alpha 0 to 1 over kDarkenDuration,
    // darkening the snapshot behind the pages.
    m_blurImageView->setImage(std::move(black));
    auto weak = platform::weakFrom<KZQImageBrowser>(this);
    platform::View::animateWithDuration(kDarkenDuration, [weak] {
        if (auto self = weak.lock()) self->m_blurImageView->setAlpha(1);
    });
}

void KZQImageBrowser::loadOwnBar() {
    // A stack that hides its system bar (the app's plain-bar stacks) would hide the title and the
    // trash button with it: the browser brings a bar of its own, under the status bar.
    auto navigation = navigationController();
    if (!navigation || !navigation->isNavigationBarHidden()) return;
    const double top = platform::Screen::kStatusBarHeight;
    Rect bounds = view()->bounds();
    // A white ground covers both the status bar area and the bar.
    m_ownBarGround = platform::View::create({0, 0, bounds.width, top + kBarHeight});
    m_ownBarGround->setBackgroundColor(platform::Color::white());
    m_ownBarGround->setAutoresizingMask(platform::AutoresizingFlexibleWidth);
    view()->addSubview(m_ownBarGround);
    m_ownBar = platform::NavigationBar::create({0, top, bounds.width, kBarHeight});
    m_ownBar->setAutoresizingMask(platform::AutoresizingFlexibleWidth);
    // The item below gives the bar its back button.
    m_ownBar->setItems({std::make_shared<platform::NavigationItem>(), sharedNavigationItem()});
    m_ownBar->setBackAction(platform::weakCall(this, &KZQImageBrowser::ownBarBack));
    view()->addSubview(m_ownBar);
    // The pages move down by the status bar plus the bar, so they start below the bar of the
    // browser's own.
    collectionView()->setFrame(collectionView()->frame().offsetBy(0, top + kBarHeight));
}

void KZQImageBrowser::ownBarBack() {
    // The back button of this bar acts like the base controller's back button.
    backButtonAction();
}

void KZQImageBrowser::loadNav() {
    navigationItem().setTitle(kAlbumTitle);
    auto space =
        platform::BarButtonItem::createWithSystemItem(platform::BarButtonItem::SystemItem::fixedSpace);
    // A negative width pulls the right-hand items closer to the screen edge.
    space->setWidth(-8);
    if (m_style == KZQImageBrowserShowAnimationStyleChoose) {
        m_chooseItem = platform::Button::create(platform::ButtonType::custom,
                                                {0, 0, kChooseButtonSide, kChooseButtonSide});
        m_chooseItem->setImage(platform::Image::named(Pictures::kChoiceOff));
        m_chooseItem->setImage(platform::Image::named(Pictures::kChoiceOn), platform::ControlStateSelected);
        m_chooseItem->setAccessibilityIdentifier("browser-choose");
        m_chooseItem->addTarget(
            std::function<void()>(platform::weakCall(this, &KZQImageBrowser::chooseTapped)),
            platform::ControlEventTouchUpInside);
        navigationItem().setRightBarButtonItems(
            {space, platform::BarButtonItem::createWithCustomView(m_chooseItem)});
        // This sets the button's state for the page the browser opens on.
        didCheckChoose();
    } else if (m_style == KZQImageBrowserShowAnimationStyleDelete) {
        loadNavTitle();
        navigationItem().setRightBarButtonItems(
            {space, platform::BarButtonItem::createWithSystemItem(
                        platform::BarButtonItem::SystemItem::trash,
                        platform::weakCall(this, &KZQImageBrowser::deleteTapped))});
    }
}

void KZQImageBrowser::loadNavTitle() {
    // The page number is shown from 1, so index 0 of 3 pages is formatted with 1 and 3.
    navigationItem().setTitle(formatted(kPageTitleText, long(m_currentIndex + 1), long(m_modelArr.size())));
}

void KZQImageBrowser::loadToolBarView() {
    auto navigation = navigationController();
    // Without a navigation controller there is no toolbar and no done item, and methodDoneCount
    // then does nothing.
    if (!navigation) return;
    auto& toolbar = navigation->toolbar();
    toolbar.setBarStyle(platform::BarStyle::defaultStyle);
    toolbar.setFrame(
        {0, UIDeviceCommon::screenHeight() - kToolbarHeight, UIDeviceCommon::screenWidth(), kToolbarHeight});
    m_doneItem = platform::BarButtonItem::create(kDoneText, platform::BarButtonItem::Style::done,
                                                 platform::weakCall(this, &KZQImageBrowser::doneTapped));
    // The item starts disabled; viewDidLoad then calls methodDoneCount, which hands the item and
    // the count to AssetChoice::showCount.
    m_doneItem->setEnabled(false);
    setToolbarItems(
        {platform::BarButtonItem::createWithSystemItem(platform::BarButtonItem::SystemItem::flexibleSpace),
         m_doneItem});
}

// ---- life cycle ----

void KZQImageBrowser::viewWillAppear(bool animated) {
    KZQBaseViewController::viewWillAppear(animated);
    // The toolbar is shown only for the choose style and is hidden again in viewWillDisappear.
    if (m_style == KZQImageBrowserShowAnimationStyleChoose)
        if (auto navigation = navigationController()) navigation->setToolbarHidden(false, true);
}

void KZQImageBrowser::viewDidAppear(bool animated) {
    KZQBaseViewController::viewDidAppear(animated);
    // The status bar stays hidden while a presented browser is on screen; hideImageBrowser shows
    // it again.
    if (isModal()) platform::Application::shared().setStatusBarHidden(true);
    // Pages set up after the first appearance get firstShow false; the pages set up before it got
    // true.
    m_firstShow = false;
}

void KZQImageBrowser::viewWillDisappear(bool animated) {
    KZQBaseViewController::viewWillDisappear(animated);
    if (m_style == KZQImageBrowserShowAnimationStyleChoose)
        if (auto navigation = navigationController()) navigation->setToolbarHidden(true, true);
    // Only pushed styles report dismissal here, on each disappearance; presented styles never call
    // it.
    if (!isModal())
        if (auto d = delegate()) d->didDismissKZQImageBrowser();
}

void KZQImageBrowser::hideNavigationBar() {
    auto navigation = navigationController();
    // Each call flips the bar between shown and hidden, with animation.
    if (navigation) navigation->setNavigationBarHidden(!navigation->isNavigationBarHidden(), true);
}

// ---- pages ----

int KZQImageBrowser::collectionView_numberOfItemsInSection(platform::CollectionView&, int) {
    return int(m_modelArr.size());
}

std::shared_ptr<platform::CollectionViewCell>
KZQImageBrowser::collectionView_cellForItemAtIndexPath(platform::CollectionView& cv,
                                                       const platform::IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<KZQImageBrowserCell>(
        cv.dequeueReusableCellWithReuseIdentifier(KZQImageBrowserCell::kReuseIdentifier, indexPath));
    const auto& page = cell->imageItem();
    // Reused cells get the first-show flag, the style, the model and the delegate again on every
    // dequeue, so no state from an earlier page carries over.
    page->setFirstShow(m_firstShow);
    page->setStyle(m_style);
    cell->setImageModel(m_modelArr[std::size_t(indexPath.item())]);
    // The page holds the browser as a weak delegate.
    page->setItemDelegate(std::weak_ptr<KZQImageItemDelegate>(platform::sharedFrom<KZQImageBrowser>(this)));
    return cell;
}

void KZQImageBrowser::scrollViewDidScroll(platform::ScrollView& scrollView) {
    double width = UIDeviceCommon::screenWidth();
    // A zero width would make the division below meaningless, so such a scroll is ignored.
    if (width <= 0) return;
    // The index is truncated, so it moves to the next page only when that page fully arrives: an
    // offset of 560 at a width of 375 gives 1.49, which is index 1.
    m_currentIndex = static_cast<std::int64_t>(scrollView.contentOffset().x / width);
    if (m_imagePageControl) m_imagePageControl->setCurrentPage(int(m_currentIndex));
}

void KZQImageBrowser::scrollViewDidEndDecelerating(platform::ScrollView&) {
    // The dots follow every scroll, but the choose button and the page title update only once
    // scrolling stops.
    if (m_style == KZQImageBrowserShowAnimationStyleChoose) didCheckChoose();
    if (m_style == KZQImageBrowserShowAnimationStyleDelete) loadNavTitle();
}

void KZQImageBrowser::didSelectedImageItemToHide() {
    // A tap on a page closes only a presented browser.
    if (isModal()) hideImageBrowser();
}

// ---- choosing ----

void KZQImageBrowser::didCheckChoose() {
    if (!m_chooseItem || m_currentIndex < 0 || m_currentIndex >= std::int64_t(m_modelArr.size())) return;
    const auto& asset = m_modelArr[std::size_t(m_currentIndex)]->assetModel();
    // A page without an asset shows as not chosen.
    m_chooseItem->setSelected(asset && asset->selected());
}

void KZQImageBrowser::chooseTapped() {
    chooseItemAction();
}

void KZQImageBrowser::chooseItemAction() {
    if (m_currentIndex < 0 || m_currentIndex >= std::int64_t(m_modelArr.size())) return;
    auto asset = m_modelArr[std::size_t(m_currentIndex)]->assetModel();
    // When AssetChoice::toggle refuses, the button and the count stay as they were.
    if (!AssetChoice::toggle(asset, m_selectedAssetArr.get(), m_currectCount, m_maxIndex)) return;
    if (m_chooseItem) m_chooseItem->setSelected(asset->selected());
    methodDoneCount();
}

void KZQImageBrowser::methodDoneCount() {
    if (m_doneItem) AssetChoice::showCount(*m_doneItem, m_currectCount);
}

void KZQImageBrowser::doneTapped(platform::BarButtonItem&) {
    doneItemAction();
}

void KZQImageBrowser::doneItemAction() {
    // The browser does not close itself here; the delegate decides what follows.
    if (auto d = delegate()) d->didDoneToChooseKZQImageBrowser();
}

// ---- deleting ----

void KZQImageBrowser::deleteTapped(platform::BarButtonItem&) {
    deleteItemAction();
}

void KZQImageBrowser::deleteItemAction() {
    // The strong reference keeps the browser alive while the delegate reacts and the browser
    // hides.
    auto keep = platform::sharedFrom<KZQImageBrowser>(this);
    if (m_modelArr.empty()) return;
    // On the last page the delegate is told index 0 and the browser closes, with its list left as
    // it was.
    if (m_modelArr.size() == 1) {
        if (auto d = delegate()) d->didSelectedDeleteImage(0);
        hideImageBrowser();
        return;
    }
    // The index is clamped to the list, so index 5 with 3 pages becomes 2.
    m_currentIndex = std::clamp<std::int64_t>(m_currentIndex, 0, std::int64_t(m_modelArr.size()) - 1);
    // The delegate is told before the erase, so the index matches the list as the delegate still
    // has it.
    if (auto d = delegate()) d->didSelectedDeleteImage(m_currentIndex);
    m_modelArr.erase(m_modelArr.begin() + m_currentIndex);
    const auto remaining = std::int64_t(m_modelArr.size());
    // The next page takes the deleted one's place, or the previous page when the last one was
    // deleted: with 3 pages, deleting index 2 leaves index 1, and deleting index 0 stays at 0.
    std::int64_t index = std::min(m_currentIndex, remaining - 1);
    auto cv = collectionView();
    cv->reloadData();
    // The grid scrolls straight to the page after the reload, without animation.
    cv->setContentOffset({double(index) * cv->frame().width, 0});
    m_currentIndex = index;
    loadNavTitle();
}

// ---- closing ----

void KZQImageBrowser::setCurrentItem() {
    auto cells = collectionView()->visibleCells();
    if (cells.empty()) return;
    // The first visible cell is taken as the page to close from; a cell of any other type leaves
    // the earlier page in place.
    if (auto cell = std::dynamic_pointer_cast<KZQImageBrowserCell>(cells.front()))
        m_currentImageItem = cell->imageItem();
}

void KZQImageBrowser::hideImageBrowser() {
    if (!isModal()) {
        // A pushed browser is popped with animation and skips the fly-back.
        if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
        return;
    }
    setCurrentItem();
    platform::Application::shared().setStatusBarHidden(false);
    auto page = m_currentImageItem;
    // The zoom is reset without animation so that the fly-back starts from the unzoomed frame.
    if (page && page->zoomScale() != 1) page->setZoomScale(1, false);
    auto weak = platform::weakFrom<KZQImageBrowser>(this);
    auto dismiss = [weak](bool) {
        // After the animation the parent dismisses the browser without a second animation.
        if (auto self = weak.lock()) self->m_superVC->dismissViewControllerAnimated(false);
    };
    // The scale style fades the black layer and flies the picture back to its origin rectangle and
    // corner radius.
    if (m_style == KZQImageBrowserShowAnimationStyleScale) {
        platform::View::animateWithDuration(
            kFlyBackDuration,
            [weak, page] {
                auto self = weak.lock();
                if (!self) return;
                if (self->m_blurImageView) self->m_blurImageView->setAlpha(0);
                // Without a model only the darkening fades, and the picture stays where it is.
                if (page && page->imageModel()) {
                    page->imageView()->setFrame(page->imageModel()->originRect());
                    page->imageView()->layer().setCornerRadius(page->imageModel()->originCornerRadius());
                }
            },
            dismiss);
    } else {
        // The fade style grows the picture by kFadeOutGrowth on every side while fading it out; a
        // 100 by 100 frame at (10, 10) ends at (10 − g, 10 − g) with a size of 100 + 2g.
        platform::View::animateWithDuration(
            kFadeOutDuration,
            [weak, page] {
                auto self = weak.lock();
                if (!self) return;
                if (self->m_blurImageView) self->m_blurImageView->setAlpha(0);
                if (page) {
                    Rect f = page->imageView()->frame();
                    page->imageView()->setFrame({f.x - kFadeOutGrowth, f.y - kFadeOutGrowth,
                                                 f.width + 2 * kFadeOutGrowth,
                                                 f.height + 2 * kFadeOutGrowth});
                    page->imageView()->setAlpha(0);
                }
            },
            dismiss);
    }
}

} // namespace vuvar
