/*
 * Builds the album list from the photo library and hands a tapped album to a photo grid.
 * viewDidLoad makes the table and the library, then posts the listing to the main run loop. Each
 * album the library reports arrives in groupListed, which files it and reloads the table; a
 * failure arrives in listingFailed. Rows read name, count and poster from the stored groups each
 * time they are drawn. The delegate and maximum this controller holds are passed on to each grid
 * it opens.
 */
#include "media/KZQAlbumPickerController.h"

#include "media/KZQAssetPickerController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/Canvas.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "uikit/KZQAlertView.h"
#include "uikit/UIFontCommon.h"

#include <algorithm>
#include <cctype>

namespace vuvar {

namespace {

// Lowercase copy of the text; the cast to unsigned char keeps std::tolower defined for bytes above
// 127. This lets "Camera Roll" match "camera roll".
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

} // namespace

std::shared_ptr<KZQAlbumPickerController> KZQAlbumPickerController::create() {
    return platform::make<KZQAlbumPickerController>();
}

void KZQAlbumPickerController::viewDidLoad() {
    KZQBaseViewController::viewDidLoad();
    // Groups are only ever added after this point, so the list starts empty here.
    m_assetGroupsArr.clear();
    m_library = platform::PhotoLibrary::create();
    loadNav();
    loadTableView();
    // Comes last, because the listing uses the table and library made above.
    loadAlbumPicker();
}

void KZQAlbumPickerController::loadNav() {
    navigationItem().setTitle(kTitle);
    navigationItem().setRightBarButtonItem(cancelPickerItem(m_delegate));
}

void KZQAlbumPickerController::loadTableView() {
    m_albumTableView = platform::TableView::create(view()->bounds(), platform::TableViewStyle::grouped);
    m_albumTableView->setBackgroundColor(platform::Color::clear());
    m_albumTableView->setAutoresizingMask(platform::AutoresizingFlexibleSize);
    // The table holds the controller only weakly as data source and delegate, so the table does
    // not keep the controller alive.
    auto self = platform::sharedFrom<KZQAlbumPickerController>(this);
    m_albumTableView->setDataSource(std::weak_ptr<platform::TableViewDataSource>(self));
    m_albumTableView->setDelegate(std::weak_ptr<platform::TableViewDelegate>(self));
    m_albumTableView->registerCellFactory(kReuseIdentifier, [](const std::string& identifier) {
        return platform::TableViewCell::create(platform::TableViewCellStyle::defaultStyle, identifier);
    });
    view()->addSubview(m_albumTableView);
}

void KZQAlbumPickerController::loadAlbumPicker() {
    auto weak = platform::weakFrom<KZQAlbumPickerController>(this);
    // The listing starts on a later turn of the main run loop, after viewDidLoad has returned. If
    // the controller is gone by then, nothing is listed.
    platform::RunLoop::main().post([weak] {
        auto self = weak.lock();
        if (!self) return;
        self->m_library->enumerateGroupsWithTypes(
            platform::AssetsGroupType::all,
            platform::weakCall(self.get(), &KZQAlbumPickerController::groupListed),
            platform::weakCall(self.get(), &KZQAlbumPickerController::listingFailed));
    });
}

void KZQAlbumPickerController::groupListed(const std::shared_ptr<platform::AssetsGroup>& group) {
    if (!group) return;
    // The filter is set before the count is read, so the count below is taken over all assets.
    group->setAssetsFilter(assetFilter());
    // Empty albums are left out; the saved-photos album named "camera roll" leads.
    if (group->numberOfAssets() < 1) return;
    // If the library reports Favorites (3), then a saved-photos album named Camera Roll (10), then
    // an empty album (0), the list becomes Camera Roll, Favorites.
    if (group->type() == platform::AssetsGroupType::savedPhotos && lower(group->name()) == "camera roll")
        m_assetGroupsArr.insert(m_assetGroupsArr.begin(), group);
    else
        m_assetGroupsArr.push_back(group);
    // The table is reloaded once for each album kept, so rows appear as albums arrive.
    reloadTableView();
}

void KZQAlbumPickerController::listingFailed(const platform::PhotoLibraryError& error) {
    // Denied access gets the fixed text. Any other failure shows the library's description and
    // recovery suggestion.
    if (platform::PhotoLibrary::authorizationStatus() == platform::AuthorizationStatus::denied)
        KZQAlertView::alert(kDeniedText);
    else
        KZQAlertView::alert("Error: " + error.localizedDescription + " - " +
                            error.localizedRecoverySuggestion);
}

void KZQAlbumPickerController::reloadTableView() {
    if (m_albumTableView) m_albumTableView->reloadData();
}

std::shared_ptr<platform::Image>
KZQAlbumPickerController::resize(const std::shared_ptr<platform::Image>& image, platform::Size size) {
    if (!image) return nullptr;
    double scale = platform::Screen::main().scale();
    // The pixel size is the point size times the screen scale, rounded: 60 by 50 points at scale 2
    // gives a 120 by 100 canvas. The picture is stretched to fill it whatever its own proportions.
    platform::Canvas canvas(int(std::lround(size.width * scale)), int(std::lround(size.height * scale)),
                            scale);
    canvas.drawImage(*image, {0, 0, size.width, size.height});
    return canvas.image();
}

// ---- appearance ----

void KZQAlbumPickerController::viewWillAppear(bool animated) {
    KZQBaseViewController::viewWillAppear(animated);
    // Library changes are heard while m_changes holds the token, from here until viewWillDisappear
    // releases it.
    m_changes = platform::NotificationCenter::defaultCenter().addObserver(
        platform::PhotoLibrary::kChangedNotification,
        platform::weakCall(this, &KZQAlbumPickerController::libraryChanged));
}

void KZQAlbumPickerController::viewWillDisappear(bool animated) {
    KZQBaseViewController::viewWillDisappear(animated);
    m_changes.reset();
}

void KZQAlbumPickerController::libraryChanged(const platform::Notification&) {
    // Only redraws the rows: the stored groups stay as listed, so counts and posters are read
    // again but no album is added or removed.
    reloadTableView();
}

// ---- rows ----

int KZQAlbumPickerController::tableView_numberOfRowsInSection(platform::TableView&, int) {
    return int(m_assetGroupsArr.size());
}

std::shared_ptr<platform::TableViewCell>
KZQAlbumPickerController::tableView_cellForRowAtIndexPath(platform::TableView& table,
                                                          const platform::IndexPath& indexPath) {
    auto cell = table.dequeueReusableCellWithIdentifier_forIndexPath(kReuseIdentifier, indexPath);
    const auto& group = m_assetGroupsArr[std::size_t(indexPath.row)];
    // The filter is set again before this row's count and poster are read.
    group->setAssetsFilter(assetFilter());
    cell->setAccessoryType(platform::TableViewCellAccessoryType::disclosureIndicator);
    cell->textLabel()->setText(group->name() + " (" + std::to_string(group->numberOfAssets()) + ")");
    cell->textLabel()->setFont(UIFontCommon::fontForTextTitleFont());
    cell->imageView()->setImage(resize(group->posterImage(), {kPosterWidth, kPosterHeight}));
    return cell;
}

void KZQAlbumPickerController::tableView_didSelectRowAtIndexPath(platform::TableView& table,
                                                                 const platform::IndexPath& indexPath) {
    table.deselectRowAtIndexPath(indexPath, true);
    auto grid = KZQAssetPickerController::create();
    const auto& group = m_assetGroupsArr[std::size_t(indexPath.row)];
    group->setAssetsFilter(assetFilter());
    // The group, delegate and maximum are set before the push, because the grid copies its group
    // when its view loads.
    grid->setAssetGroup(group);
    grid->setDelegate(m_delegate);
    grid->setMaxIndex(m_maxIndex);
    // Without a navigation controller, the grid is created and dropped without being shown.
    if (auto navigation = navigationController()) navigation->pushViewController(grid, true);
}

} // namespace vuvar
