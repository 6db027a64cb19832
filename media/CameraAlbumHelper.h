#pragma once
// The one service through which screens take pictures for upload. An action sheet asks whether to
// use the camera or the album; the camera gives one picture, the album (the multi-select picker)
// up to the caller's maximum less what it already holds. Every picture goes to an upload manager
// of its own, which scales, compresses and uploads it; each uploaded picture reaches the delegate
// with the store's hash, in the order the uploads finish. While a pick's uploads run, a dark HUD
// and a dim overlay over the whole window keep the screen from being touched.
//
// A pick runs from the picker's result to the last of its items: every item, uploaded, failed,
// skipped (a video) or unreadable (a tip tells the steward, as for a failed upload), counts as
// ended, and the HUD and overlay go only when all have. One pick at a time: a new one is refused
// while one runs, so the counts of two picks never mix; pendingUploadCount tells the caller how
// many items of the running pick have not ended.
//
// The helper holds its delegate and its screen weakly. Main thread only, except the walk over the
// picked album items, which runs on a background queue 0.1 seconds apart.
#include "core/KZQBaseViewController.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Lifetime.h"
#include "platform/gfx/Image.h"
#include "platform/services/ImagePickerController.h"
#include "platform/services/MultiImagePickerController.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vuvar {

class CameraAlbumHelper;

class CameraAlbumHelperDelegate {
  public:
    virtual ~CameraAlbumHelperDelegate() = default;
    // One picture as uploaded, with the hash the object store gave it (none in the no-upload mode).
    virtual void cameraAlbum_image_hash(CameraAlbumHelper&, const std::shared_ptr<platform::Image>& /*image*/,
                                        const std::optional<std::string>& /*hash*/) {}
};

class CameraAlbumHelper : public std::enable_shared_from_this<CameraAlbumHelper>,
                          public platform::ActionSheetDelegate,
                          public platform::ImagePickerControllerDelegate,
                          public platform::MultiImagePickerControllerDelegate {
  public:
    static constexpr int kDefaultMaxImageCount = 9;
    static constexpr int kChooseSingle = 1000;
    static constexpr int kChooseMore = 2000;
    static constexpr platform::Duration kWalkGap{0.1};
    static constexpr const char* kNoCameraText = "未打开相机权限";
    static constexpr const char* kNoAlbumText = "未打开相册权限";
    // A picked photo that cannot be read or is too large to show: nothing of it is added.
    static constexpr const char* kUnreadablePhotoText = "无法读取所选照片";
    static constexpr const char* kImageMediaType = "public.image";
    static constexpr double kNoUploadQuality = 0.3;
    static constexpr double kOverlayAlpha = 0.3;

    // The one helper, never destroyed; every call sets the maximum back to 9 and the picture size
    // to zero.
    static std::shared_ptr<CameraAlbumHelper> instanceSingleton();
    explicit CameraAlbumHelper(platform::CreateKey) {}

    std::shared_ptr<CameraAlbumHelperDelegate> delegateCameraAlbum() const { return m_delegate.lock(); }
    void setDelegateCameraAlbum(std::weak_ptr<CameraAlbumHelperDelegate> delegate) {
        m_delegate = std::move(delegate);
    }
    std::shared_ptr<KZQBaseViewController> superVC() const { return m_superVC.lock(); }
    void setSuperVC(const std::shared_ptr<KZQBaseViewController>& vc) { m_superVC = vc; }
    bool isNoUpload() const { return m_noUpload; }
    void setIsNoUpload(bool noUpload) { m_noUpload = noUpload; }
    platform::Size imageSize() const { return m_imageSize; }
    void setImageSize(platform::Size size) { m_imageSize = size; }
    int maxImageCount() const { return m_maxImageCount; }
    void setMaxImageCount(int count) { m_maxImageCount = count; }
    int currentImageCount() const { return m_currentImageCount; }
    void setCurrentImageCount(int count) { m_currentImageCount = count; }
    int chooseTag() const { return m_chooseTag; }
    // Items of the running pick that have not ended yet (0 when none runs).
    int pendingUploadCount() const;
    const std::shared_ptr<platform::ProgressHUD>& hud() const { return m_hud; }
    const std::shared_ptr<platform::View>& overlayView() const { return m_overlayView; }

    // ---- the steps ----
    void loadCameraAndAlbumByMoreImage();
    void loadCameraAndAlbumBySingleImage();
    void loadActionSheet();
    void loadCamera();
    void loadAlbumBySingleImage();
    void loadAlbumByMoreImage();
    void loadPicker(platform::ImagePickerSourceType source);
    // Whether a picker of the source may be shown: the camera where there is one, the album where
    // there is one and the steward allowed it. Otherwise a tip says so (kNoCameraText,
    // kNoAlbumText) and it is false.
    static bool sourceUsable(platform::ImagePickerSourceType source);
    // {"imageUrl": hash} per hash, in order.
    static platform::Json checkUploadImageHash(const std::vector<std::string>& hashes);

    // ---- HUD ----
    const std::shared_ptr<platform::ProgressHUD>& HUD();
    void showShortLoading();
    void dismissShortLoading();

    // ---- what it hears ----
    void actionSheet_clickedButtonAtIndex(platform::ActionSheet&, int buttonIndex) override;
    void imagePickerController_didFinishPickingImage(platform::ImagePickerController& picker,
                                                     const std::shared_ptr<platform::Image>& image,
                                                     const platform::ImagePickerInfo& info) override;
    void multiImagePickerController_didFinishPickingMedia(
        platform::MultiImagePickerController& picker,
        const std::vector<platform::PickedMedia>& media) override;
    void multiImagePickerControllerDidCancel(platform::MultiImagePickerController& picker) override;

    // Forgets any running pick and its HUD, and the delegate and screen (test fixtures).
    void reset();

  private:
    struct Pick;
    class UploadListener;
    static void walk(std::weak_ptr<CameraAlbumHelper> helper, std::shared_ptr<Pick> pick,
                     std::vector<platform::PickedMedia> items, std::size_t next);
    void reloadDelegateGetImage(std::shared_ptr<Pick> pick, std::shared_ptr<platform::Image> image);
    void itemEnded(const std::shared_ptr<Pick>& pick, const std::shared_ptr<platform::Image>& image,
                   const std::optional<std::string>& hash);
    // Tells the steward, once a pick, that a photo of it is left out.
    void photoUnreadable(const std::shared_ptr<Pick>& pick);
    void progressHUDWillPresent(platform::ProgressHUD& hud);
    void progressHUDDidDismiss(platform::ProgressHUD& hud);
    bool refuseWhilePicking(const char* what) const;

    std::weak_ptr<CameraAlbumHelperDelegate> m_delegate;
    std::weak_ptr<KZQBaseViewController> m_superVC;
    bool m_noUpload = false;
    platform::Size m_imageSize;
    int m_maxImageCount = kDefaultMaxImageCount;
    int m_currentImageCount = 0;
    int m_chooseTag = kChooseMore;
    bool m_isChooseSingle = false;
    std::shared_ptr<Pick> m_pick;
    std::shared_ptr<platform::ProgressHUD> m_hud;
    std::shared_ptr<platform::View> m_overlayView;
};

} // namespace vuvar
