/*
 * Runs a photo pick from the camera or the album and hands each picture to the delegate, uploaded
 * or not. A single picture goes straight to reloadDelegateGetImage; several are walked on a
 * background queue, one start every kWalkGap, each read picture posted back to the main loop. Each
 * uploading pick gets a Pick record that its listeners report to; m_pick holds the current one,
 * refuses new picks while set, and a HUD with a dark overlay stays up until every item has ended.
 */
#include "media/CameraAlbumHelper.h"

#include "core/UploadManager.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "uikit/ZIZAlertView.h"

namespace vuvar {

// One pick: how many items it has and how many have ended. Its uploads report to it, so the
// results of one pick can never count for another.
struct CameraAlbumHelper::Pick {
    // total counts the pick's items and ended those finished either way; the pick is over once
    // ended reaches total.
    int total = 0;
    int ended = 0;
    // A one-picture pick shows the HUD when its upload starts, a multi pick when it is made.
    bool single = false;
    // Set after the first unreadable-photo tip, so a pick shows at most one.
    bool toldUnreadable = false;
    // The upload managers hold their listeners weakly: the pick keeps them while it runs.
    std::vector<std::shared_ptr<UploadListener>> listeners;
};

// Hears one upload of a pick and hands the result to the helper.
class CameraAlbumHelper::UploadListener : public CallImageNameDelegate {
  public:
    // Both are weak: a listener outliving its helper or pick reports nothing.
    UploadListener(std::weak_ptr<CameraAlbumHelper> helper, std::weak_ptr<Pick> pick)
        : m_helper(std::move(helper)), m_pick(std::move(pick)) {}
    void uploadImageDidGetImage(const std::shared_ptr<platform::Image>& image,
                                const std::string& hash) override {
        auto helper = m_helper.lock();
        auto pick = m_pick.lock();
        if (helper && pick) helper->itemEnded(pick, image, hash);
    }
    void didNetError() override {
        auto helper = m_helper.lock();
        auto pick = m_pick.lock();
        // A network error still ends the item, with no picture, so the pick can finish and drop
        // its HUD.
        if (helper && pick) helper->itemEnded(pick, nullptr, std::nullopt);
    }

  private:
    std::weak_ptr<CameraAlbumHelper> m_helper;
    std::weak_ptr<Pick> m_pick;
};

// Each call resets the limit and target size, so a caller sets them after fetching the instance
// and before opening a picker.
std::shared_ptr<CameraAlbumHelper> CameraAlbumHelper::instanceSingleton() {
    // Never destroyed: a pick's walk over its items may still be on a background queue when the
    // process exits.
    static const auto* instance = new std::shared_ptr<CameraAlbumHelper>(platform::make<CameraAlbumHelper>());
    (*instance)->m_maxImageCount = kDefaultMaxImageCount;
    (*instance)->m_imageSize = {};
    return *instance;
}

// Uploads already running keep reporting to their Pick, but it is no longer m_pick, so they cannot
// end the HUD.
void CameraAlbumHelper::reset() {
    m_delegate.reset();
    m_superVC.reset();
    m_noUpload = false;
    m_currentImageCount = 0;
    m_chooseTag = kChooseMore;
    m_pick.reset();
    if (m_hud) m_hud->removeFromSuperview();
    if (m_overlayView) m_overlayView->removeFromSuperview();
    m_hud.reset();
    m_overlayView.reset();
}

// Example: 5 items picked and 2 ended gives 3.
int CameraAlbumHelper::pendingUploadCount() const {
    return m_pick ? m_pick->total - m_pick->ended : 0;
}

// Every way into a picker checks this first, so one pick runs at a time.
bool CameraAlbumHelper::refuseWhilePicking(const char* what) const {
    if (!m_pick) return false;
    platform::debugLog(std::string("CameraAlbumHelper: ") + what +
                       " refused: " + std::to_string(pendingUploadCount()) +
                       " picture(s) of the last pick are still uploading");
    return true;
}

platform::Json CameraAlbumHelper::checkUploadImageHash(const std::vector<std::string>& hashes) {
    platform::Json list = platform::Json::array();
    for (const auto& hash : hashes)
        list.push_back({{"imageUrl", hash}});
    return list;
}

// ---- choosing ----

void CameraAlbumHelper::loadCameraAndAlbumByMoreImage() {
    m_chooseTag = kChooseMore;
    loadActionSheet();
}

void CameraAlbumHelper::loadCameraAndAlbumBySingleImage() {
    m_chooseTag = kChooseSingle;
    loadActionSheet();
}

void CameraAlbumHelper::loadActionSheet() {
    if (refuseWhilePicking("a new pick")) return;
    auto vc = superVC();
    if (!vc) return;
    const auto& bundle = platform::Bundle::main();
    auto sheet = platform::ActionSheet::create(
        "", weak_from_this(), bundle.localizedString("alert_cancel"), "",
        {bundle.localizedString("alert_camera"), bundle.localizedString("alert_album")});
    sheet->setActionSheetStyle(platform::ActionSheetStyle::blackTranslucent);
    sheet->showInView(vc->view());
}

// Index 0 is the camera and 1 the album, single or multiple by m_chooseTag; any other index does
// nothing.
void CameraAlbumHelper::actionSheet_clickedButtonAtIndex(platform::ActionSheet&, int buttonIndex) {
    if (buttonIndex == 0)
        loadCamera();
    else if (buttonIndex == 1 && m_chooseTag == kChooseSingle)
        loadAlbumBySingleImage();
    else if (buttonIndex == 1)
        loadAlbumByMoreImage();
}

void CameraAlbumHelper::loadCamera() {
    loadPicker(platform::ImagePickerSourceType::camera);
}

void CameraAlbumHelper::loadAlbumBySingleImage() {
    loadPicker(platform::ImagePickerSourceType::photoLibrary);
}

namespace {

bool libraryAllowed() {
    auto status = platform::PhotoLibrary::authorizationStatus();
    return status != platform::AuthorizationStatus::denied &&
           status != platform::AuthorizationStatus::restricted;
}

} // namespace

// The camera needs only to be available; the album must also not be denied or restricted. A
// refused source shows its own failure text.
bool CameraAlbumHelper::sourceUsable(platform::ImagePickerSourceType source) {
    const bool camera = source == platform::ImagePickerSourceType::camera;
    if (platform::ImagePickerController::isSourceTypeAvailable(source) && (camera || libraryAllowed()))
        return true;
    ZIZAlertView::showAlertFailure(std::string(camera ? kNoCameraText : kNoAlbumText));
    return false;
}

void CameraAlbumHelper::loadPicker(platform::ImagePickerSourceType source) {
    if (refuseWhilePicking("a new pick")) return;
    // Set before the checks, so single mode is recorded even when the source then proves unusable.
    m_isChooseSingle = true;
    if (!sourceUsable(source)) return;
    auto vc = superVC();
    if (!vc) return;
    auto picker = platform::ImagePickerController::create();
    picker->setDelegate(std::weak_ptr<platform::ImagePickerControllerDelegate>(shared_from_this()));
    picker->setSourceType(source);
    // Editing is offered only for a square target, e.g. 200 by 200; 0 by 0 or 200 by 100 turns it
    // off.
    picker->setAllowsEditing(m_imageSize.width > 0 && m_imageSize.width == m_imageSize.height);
    vc->presentViewController(picker, true);
}

void CameraAlbumHelper::loadAlbumByMoreImage() {
    if (refuseWhilePicking("a new pick")) return;
    m_isChooseSingle = false;
    if (!libraryAllowed()) {
        ZIZAlertView::showAlertFailure(std::string(kNoAlbumText));
        return;
    }
    auto vc = superVC();
    if (!vc) return;
    auto picker = platform::MultiImagePickerController::create();
    // Example: a limit of 9 with 3 pictures already held allows 6 more.
    picker->setMaximumNumberOfSelection(m_maxImageCount - m_currentImageCount);
    picker->setDelegate(std::weak_ptr<platform::MultiImagePickerControllerDelegate>(shared_from_this()));
    vc->presentViewController(picker, true);
}

// ---- one picture ----

void CameraAlbumHelper::imagePickerController_didFinishPickingImage(
    platform::ImagePickerController& picker, const std::shared_ptr<platform::Image>& image,
    const platform::ImagePickerInfo&) {
    // Keeps the picker alive across the dismissal below.
    auto keep = platform::sharedFrom<platform::ImagePickerController>(&picker);
    std::shared_ptr<Pick> pick;
    // With m_noUpload no Pick is made: the picture goes to the delegate without a hash and blocks
    // no later pick.
    if (!m_noUpload) {
        pick = std::make_shared<Pick>();
        pick->total = 1;
        pick->single = true;
        m_pick = pick;
    }
    reloadDelegateGetImage(pick, image);
    if (auto vc = superVC())
        vc->dismissViewControllerAnimated(true);
    else
        picker.dismissViewControllerAnimated(true);
}

// ---- several pictures ----

void CameraAlbumHelper::multiImagePickerControllerDidCancel(platform::MultiImagePickerController& picker) {
    if (auto vc = superVC())
        vc->dismissViewControllerAnimated(true);
    else
        picker.dismissViewControllerAnimated(true);
}

void CameraAlbumHelper::multiImagePickerController_didFinishPickingMedia(
    platform::MultiImagePickerController& picker, const std::vector<platform::PickedMedia>& media) {
    // Dismissed first, as a cancel is; an empty result then ends here with no pick started.
    multiImagePickerControllerDidCancel(picker);
    if (media.empty()) return;
    std::shared_ptr<Pick> pick;
    if (!m_noUpload) {
        pick = std::make_shared<Pick>();
        pick->total = int(media.size());
        m_pick = pick;
        showShortLoading();
    }
    platform::DispatchQueue::global().async(
        [helper = weak_from_this(), pick, media] { walk(helper, pick, media, 0); });
}

// Background queue: one item, then the next one 0.1 seconds later. The walk never waits for an
// upload; it only spaces out the starts. It never touches the helper: what it read is handed to
// the main loop, and only there is the helper looked up.
void CameraAlbumHelper::walk(std::weak_ptr<CameraAlbumHelper> helper, std::shared_ptr<Pick> pick,
                             std::vector<platform::PickedMedia> items, std::size_t next) {
    if (next >= items.size()) return;
    const auto& item = items[next];
    std::shared_ptr<platform::Image> picture;
    bool photo = item.mediaType == kImageMediaType;
    if (photo) {
        // picture is captured by reference and read right after this call; when the asset gives no
        // full-screen image, the picked original is used.
        platform::PhotoLibrary::create()->assetForURL(
            item.referenceURL, [&](const std::shared_ptr<platform::Asset>& asset) {
                if (auto representation = asset ? asset->defaultRepresentation() : nullptr)
                    picture = representation->fullScreenImage();
            });
        if (!picture) picture = item.originalImage;
    }
    // Only copied values cross to the main loop; the helper is looked up there, and the item is
    // dropped if it is gone.
    platform::DispatchQueue::main().async([helper, pick, picture, photo] {
        auto self = helper.lock();
        if (!self) return;
        if (picture)
            self->reloadDelegateGetImage(pick, picture);
        else {
            // A video is not uploaded, and a photo that cannot be read has nothing to upload:
            // either ends here, so the pick still comes to its end.
            if (photo) self->photoUnreadable(pick);
            if (pick) self->itemEnded(pick, nullptr, std::nullopt);
        }
    });
    // The next item is scheduled whatever this one held, so a video or an unreadable photo leaves
    // the walk going.
    platform::DispatchQueue::global().asyncAfter(
        kWalkGap, [helper = std::move(helper), pick, items = std::move(items), next]() mutable {
            walk(std::move(helper), std::move(pick), std::move(items), next + 1);
        });
}

// ---- each picture ----

void CameraAlbumHelper::reloadDelegateGetImage(std::shared_ptr<Pick> pick,
                                               std::shared_ptr<platform::Image> image) {
    if (!image) return;
    // Redrawn at scale 1 only when both sides are set; a failed redraw keeps the original.
    if (m_imageSize.width > 0 && m_imageSize.height > 0)
        if (auto redrawn = image->resized(m_imageSize, 1)) image = redrawn;
    // Without upload, the picture is re-encoded as JPEG at kNoUploadQuality and passed on without
    // a hash, or passed as is if decoding fails.
    if (m_noUpload || !pick) {
        auto recoded = platform::Image::decode(image->jpegData(kNoUploadQuality));
        if (auto d = delegateCameraAlbum())
            d->cameraAlbum_image_hash(*this, recoded ? recoded : image, std::nullopt);
        return;
    }
    if (pick->single) showShortLoading();
    auto manager = UploadManager::create();
    // The pick holds the listener because the manager holds it weakly; the listener holds the pick
    // weakly, so no cycle forms.
    auto listener = std::make_shared<UploadListener>(weak_from_this(), pick);
    pick->listeners.push_back(listener);
    manager->setCallDelegate(listener);
    manager->setSuperVC(superVC());
    manager->uploadImage(image);
}

void CameraAlbumHelper::itemEnded(const std::shared_ptr<Pick>& pick,
                                  const std::shared_ptr<platform::Image>& image,
                                  const std::optional<std::string>& hash) {
    ++pick->ended;
    // Example: with 3 items, the third ending makes ended 3 of 3, clearing m_pick and hiding the
    // HUD; a pick no longer current changes neither.
    if (pick == m_pick && pick->ended >= pick->total) {
        m_pick.reset();
        dismissShortLoading();
    }
    // Failures and skipped items reach the delegate as nothing; only a picture with its hash is
    // passed on.
    if (image && hash)
        if (auto d = delegateCameraAlbum()) d->cameraAlbum_image_hash(*this, image, hash);
}

void CameraAlbumHelper::photoUnreadable(const std::shared_ptr<Pick>& pick) {
    platform::debugLog("CameraAlbumHelper: a picked photo cannot be read");
    // Several such photos of one pick make one tip, which the other pictures' results do not wait for.
    if (pick && pick->toldUnreadable) return;
    if (pick) pick->toldUnreadable = true;
    // With no pick (no upload) the tip shows for every unreadable photo.
    ZIZAlertView::showAlertFailure(std::string(kUnreadablePhotoText));
}

// ---- HUD and overlay ----

const std::shared_ptr<platform::ProgressHUD>& CameraAlbumHelper::HUD() {
    // Made lazily, without a view, and ignoring touches; its present and dismiss hooks drive the
    // overlay.
    if (!m_hud) {
        m_hud = platform::ProgressHUD::create(nullptr);
        m_hud->setMode(platform::ProgressHUDMode::indeterminate);
        m_hud->setUserInteractionEnabled(false);
        m_hud->setWillPresent(platform::weakCall(this, &CameraAlbumHelper::progressHUDWillPresent));
        m_hud->setDidDismiss(platform::weakCall(this, &CameraAlbumHelper::progressHUDDidDismiss));
    }
    return m_hud;
}

void CameraAlbumHelper::showShortLoading() {
    auto vc = superVC();
    if (!vc) return;
    auto& hud = HUD();
    if (hud->superview()) return;
    auto navigation = vc->navigationController();
    // Covers the navigation controller's view when there is one, so its bar is covered too.
    auto host = navigation ? navigation->view() : vc->view();
    hud->setFrame(host->bounds());
    host->addSubview(hud);
    hud->show(true);
}

void CameraAlbumHelper::dismissShortLoading() {
    if (m_hud) m_hud->hide(true);
}

void CameraAlbumHelper::progressHUDWillPresent(platform::ProgressHUD&) {
    if (m_overlayView) {
        m_overlayView->setHidden(false);
        return;
    }
    auto window = platform::Window::keyWindow();
    if (!window) return;
    platform::Rect app = platform::Screen::main().applicationFrame();
    // Spans the application frame's width and its height plus kStatusBarHeight, placed above the
    // status bar level.
    m_overlayView =
        platform::View::create({0, 0, app.width, app.height + platform::Screen::kStatusBarHeight});
    m_overlayView->setBackgroundColor(platform::Color::black());
    m_overlayView->setAlpha(kOverlayAlpha);
    m_overlayView->setAccessibilityIdentifier("upload-overlay");
    window->addOverlay(m_overlayView, platform::Window::kStatusBarLevel + 1);
}

// Both are dropped, so the next showShortLoading creates a fresh HUD, which rebuilds the overlay
// when it presents.
void CameraAlbumHelper::progressHUDDidDismiss(platform::ProgressHUD&) {
    if (m_overlayView) {
        m_overlayView->setHidden(true);
        m_overlayView->removeFromSuperview();
    }
    m_overlayView.reset();
    m_hud.reset();
}

} // namespace vuvar
