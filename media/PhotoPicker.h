#pragma once
// One picture from the camera or the photo library through the system picker, with its crop
// step, redrawn at the size the caller chose and handed to the delegate. Calling order: create,
// set the delegate, the presenting screen and the size, then openCamera or openAlbum. No screen
// of the app opens it (the camera and album helper is what the forms use).
#include "platform/foundation/Json.h"
#include "platform/foundation/Lifetime.h"
#include "platform/gfx/Image.h"
#include "platform/services/ImagePickerController.h"

#include <memory>

namespace vuvar {

class CallPhotoPickerDelegate {
  public:
    virtual ~CallPhotoPickerDelegate() = default;
    // The redrawn picture and what the system picker said about the crop.
    virtual void getImage(const std::shared_ptr<platform::Image>& image,
                          const platform::ImagePickerInfo& info) = 0;
};

class PhotoPicker : public platform::ImagePickerController, public platform::ImagePickerControllerDelegate {
  public:
    static std::shared_ptr<PhotoPicker> create();
    explicit PhotoPicker(platform::CreateKey key) : platform::ImagePickerController(key) {}

    const std::shared_ptr<CallPhotoPickerDelegate>& callDelegate() const { return m_callDelegate; }
    void setCallDelegate(std::shared_ptr<CallPhotoPickerDelegate> delegate) {
        m_callDelegate = std::move(delegate);
    }
    const std::shared_ptr<platform::ViewController>& vc() const { return m_vc; }
    void setVc(std::shared_ptr<platform::ViewController> vc) { m_vc = std::move(vc); }
    platform::Size size() const { return m_size; }
    void setSize(platform::Size size) { m_size = size; }

    // The camera when the device has one, else the library; with the crop step.
    void openCamera();
    void openAlbum();

    void imagePickerController_didFinishPickingImage(platform::ImagePickerController& picker,
                                                     const std::shared_ptr<platform::Image>& image,
                                                     const platform::ImagePickerInfo& info) override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

  private:
    void open(platform::ImagePickerSourceType source);

    std::shared_ptr<CallPhotoPickerDelegate> m_callDelegate;
    std::shared_ptr<platform::ViewController> m_vc;
    platform::Size m_size;
};

} // namespace vuvar
