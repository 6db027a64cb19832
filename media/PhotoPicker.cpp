/*
 * Presents the system picker for one picture and passes the result on. open sets the source and
 * the crop step, then presents from the stored screen. The finish callback redraws the picture and
 * calls the delegate. The appear and disappear hooks attach and detach the picker as its own
 * delegate.
 */
#include "media/PhotoPicker.h"

#include "platform/ui/View.h"
#include "uikit/UIColorCommon.h"

namespace vuvar {

std::shared_ptr<PhotoPicker> PhotoPicker::create() {
    return platform::make<PhotoPicker>();
}

void PhotoPicker::openCamera() {
    // Falls back to the library on a device without a camera.
    open(isSourceTypeAvailable(platform::ImagePickerSourceType::camera)
             ? platform::ImagePickerSourceType::camera
             : platform::ImagePickerSourceType::photoLibrary);
}

void PhotoPicker::openAlbum() {
    open(platform::ImagePickerSourceType::photoLibrary);
}

void PhotoPicker::open(platform::ImagePickerSourceType source) {
    setSourceType(source);
    setAllowsEditing(true);
    // Without a presenting screen nothing is shown and no error is raised.
    if (m_vc) m_vc->presentViewController(platform::sharedFrom<PhotoPicker>(this), true);
}

void PhotoPicker::imagePickerController_didFinishPickingImage(platform::ImagePickerController& picker,
                                                              const std::shared_ptr<platform::Image>& image,
                                                              const platform::ImagePickerInfo& info) {
    auto keep = platform::sharedFrom<PhotoPicker>(this);
    // Stretched to exactly the size asked for; without a size there is nothing to draw at, and the
    // picture goes as it came.
    auto drawn = image;
    // Both sides must be positive, so a size of 300 by 0 sends the original; a redraw that returns
    // nothing also sends the original.
    if (image && m_size.width > 0 && m_size.height > 0)
        if (auto redrawn = image->resized(m_size, 1)) drawn = redrawn;
    // The delegate is called before the dismissal starts, with the same info the system picker
    // gave.
    if (m_callDelegate) m_callDelegate->getImage(drawn, info);
    picker.dismissViewControllerAnimated(true);
}

void PhotoPicker::viewDidLoad() {
    platform::ImagePickerController::viewDidLoad();
    view()->setBackgroundColor(UIColorCommon::colorForBackgoundColor());
}

void PhotoPicker::viewWillAppear(bool animated) {
    platform::ImagePickerController::viewWillAppear(animated);
    setDelegate(
        std::weak_ptr<platform::ImagePickerControllerDelegate>(platform::sharedFrom<PhotoPicker>(this)));
}

void PhotoPicker::viewWillDisappear(bool animated) {
    platform::ImagePickerController::viewWillDisappear(animated);
    // Both the delegate and the presenting screen are dropped here, so opening again needs setVc
    // first.
    setDelegate({});
    m_vc.reset();
}

} // namespace vuvar
