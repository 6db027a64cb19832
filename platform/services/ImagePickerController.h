#pragma once
// The system picture picker: one picture from the photo library (the saved-photos album's photos,
// oldest first) or from the camera. It is a navigation stack presented modally; its grid takes a
// tap on a picture as the choice. With editing allowed the chosen picture goes through the
// platform's crop step, which here keeps the largest centred square.
//
// The camera is a stand-in: there is none unless a folder of pictures stands for it (Camera/ in
// the app data directory, or the folder setCameraDirectory names); "taking" a picture is choosing
// one of them. Tests may make any source available or not.
#include "platform/foundation/Lifetime.h"
#include "platform/services/PickerAnswering.h"
#include "platform/services/PickerGridViewController.h"
#include "platform/ui/NavigationController.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Asset;
class BarButtonItem;
class Image;
class ImagePickerController;

enum class ImagePickerSourceType { photoLibrary = 0, camera = 1, savedPhotosAlbum = 2 };

// What the picker tells about the chosen picture besides the picture itself.
struct ImagePickerInfo {
    std::string mediaType = "public.image";
    std::shared_ptr<Image> originalImage; // upright, before the crop step
    Rect cropRect;                        // in the original's pixels; the whole picture without editing
    std::string referenceURL;             // the library asset's reference; empty for the camera
};

class ImagePickerControllerDelegate {
  public:
    virtual ~ImagePickerControllerDelegate() = default;
    // The chosen picture (cropped when editing is allowed). The picker stays until dismissed.
    virtual void imagePickerController_didFinishPickingImage(ImagePickerController&,
                                                             const std::shared_ptr<Image>&,
                                                             const ImagePickerInfo&) {}
    // The platform's default: the picker is dismissed, animated.
    virtual void imagePickerControllerDidCancel(ImagePickerController& picker);
};

class ImagePickerController : public NavigationController, public PickerAnswering {
  public:
    static std::shared_ptr<ImagePickerController> create();
    explicit ImagePickerController(CreateKey);

    static bool isSourceTypeAvailable(ImagePickerSourceType source);
    // Makes a source available or not whatever the stand-in has; nullopt gives it back its own say.
    static void setSourceTypeAvailable(ImagePickerSourceType source, std::optional<bool> available);
    // The folder whose pictures the camera "takes"; empty: Camera/ in the app data directory.
    static std::filesystem::path cameraDirectory();
    static void setCameraDirectory(std::filesystem::path folder);
    // Every setting back to its default (test fixtures).
    static void reset();

    ImagePickerSourceType sourceType() const { return m_sourceType; }
    void setSourceType(ImagePickerSourceType source) { m_sourceType = source; }
    bool allowsEditing() const { return m_allowsEditing; }
    void setAllowsEditing(bool allows) { m_allowsEditing = allows; }
    void setDelegate(std::weak_ptr<ImagePickerControllerDelegate> delegate) {
        m_pickerDelegate = std::move(delegate);
    }
    std::shared_ptr<ImagePickerControllerDelegate> pickerDelegate() const { return m_pickerDelegate.lock(); }

    // Chooses the picture at that index of the grid, as a tap does.
    void choosePicture(int index);
    void cancel();
    int numberOfPictures() const { return int(m_sources.size()); }

    void viewDidLoad() override;
    std::string pickPositions(const std::vector<int>& positions) override;
    void cancelPicking() override { cancel(); }

  private:
    struct Source {
        std::filesystem::path path;
        std::string referenceURL;
        std::shared_ptr<Asset> asset; // the picture as the library has it, for its thumbnail
    };
    std::vector<Source> loadSources() const;
    void cancelFromBar(BarButtonItem&);

    ImagePickerSourceType m_sourceType = ImagePickerSourceType::photoLibrary;
    bool m_allowsEditing = false;
    std::weak_ptr<ImagePickerControllerDelegate> m_pickerDelegate;
    std::vector<Source> m_sources;
};

} // namespace platform
