/*
 * Runs the picture picker on top of a folder of files or the photo library. Process-wide overrides
 * (source availability, camera folder) sit in one mutex-guarded settings block. viewDidLoad loads
 * the sources once and builds the grid. A tap or pickPositions reaches choosePicture, which
 * decodes and uprights the file and crops it to a centred square when editing is on. It then
 * reports the result to the delegate, or dismisses the picker when there is none.
 */
#include "platform/services/ImagePickerController.h"

#include "platform/foundation/AppData.h"
#include "platform/foundation/Log.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace platform {

namespace {

struct PickerSettings {
    std::mutex mutex;
    std::map<ImagePickerSourceType, bool> available;
    std::filesystem::path cameraDirectory;
};

PickerSettings& pickerSettings() {
    static PickerSettings s;
    return s;
}

// Matches extensions without regard to case, so "IMG.JPG" counts but "a.gif" does not.
bool isPicture(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".jpg" || ext == ".jpeg" || ext == ".png";
}

// A missing or unreadable folder sets ec and yields an empty list. Sorting by path keeps grid
// order, and so pickPositions numbering, stable.
std::vector<std::filesystem::path> cameraPictures() {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry :
         std::filesystem::directory_iterator(ImagePickerController::cameraDirectory(), ec))
        if (entry.is_regular_file(ec) && isPicture(entry.path())) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The picture of a file, upright; nullptr when it cannot be read.
std::shared_ptr<Image> uprightPicture(const std::filesystem::path& path) {
    // The orientation bytes are read only when decoding succeeded; if they cannot be read, the
    // picture is taken as upright.
    auto image = Image::decodeFile(path, 1, {});
    const auto head = image ? readOrientationBytes(path) : std::nullopt;
    return orientedUpright(image, head ? exifOrientation(*head) : ImageOrientation::up);
}

// The largest centred square of the picture, in pixels.
Rect centredSquare(const Image& image) {
    // For a 400×300 picture, side is 300 and the square is (50, 0, 300, 300).
    double w = image.pixelWidth(), h = image.pixelHeight(), side = std::min(w, h);
    return {std::floor((w - side) / 2), std::floor((h - side) / 2), side, side};
}

} // namespace

void ImagePickerControllerDelegate::imagePickerControllerDidCancel(ImagePickerController& picker) {
    picker.dismissViewControllerAnimated(true);
}

std::shared_ptr<ImagePickerController> ImagePickerController::create() {
    return make<ImagePickerController>();
}

ImagePickerController::ImagePickerController(CreateKey key) : NavigationController(key) {}

// The lock must be released before cameraPictures runs, because it calls cameraDirectory, which
// locks the same non-recursive mutex.
bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType source) {
    {
        auto& s = pickerSettings();
        std::lock_guard lock(s.mutex);
        if (auto it = s.available.find(source); it != s.available.end()) return it->second;
    }
    // Without an override, the camera exists only if its folder holds a picture; the other sources
    // are always available.
    if (source == ImagePickerSourceType::camera) return !cameraPictures().empty();
    return true;
}

void ImagePickerController::setSourceTypeAvailable(ImagePickerSourceType source,
                                                   std::optional<bool> available) {
    auto& s = pickerSettings();
    std::lock_guard lock(s.mutex);
    // nullopt erases the override, so isSourceTypeAvailable falls back to its own check.
    if (available)
        s.available[source] = *available;
    else
        s.available.erase(source);
}

std::filesystem::path ImagePickerController::cameraDirectory() {
    {
        auto& s = pickerSettings();
        std::lock_guard lock(s.mutex);
        if (!s.cameraDirectory.empty()) return s.cameraDirectory;
    }
    return appDataDir() / "Camera";
}

void ImagePickerController::setCameraDirectory(std::filesystem::path folder) {
    auto& s = pickerSettings();
    std::lock_guard lock(s.mutex);
    s.cameraDirectory = std::move(folder);
}

void ImagePickerController::reset() {
    auto& s = pickerSettings();
    std::lock_guard lock(s.mutex);
    s.available.clear();
    s.cameraDirectory.clear();
}

// Camera entries carry an empty reference URL; a library without a saved-photos group gives no
// sources.
std::vector<ImagePickerController::Source> ImagePickerController::loadSources() const {
    std::vector<Source> sources;
    if (m_sourceType == ImagePickerSourceType::camera) {
        // The camera's pictures get the library's square thumbnails.
        for (const auto& path : cameraPictures())
            sources.push_back({path, "", std::make_shared<Asset>(path, AssetType::photo, "")});
        return sources;
    }
    if (auto album = PhotoLibrary::create()->savedPhotosGroup()) {
        album->setAssetsFilter(AssetsFilter::allPhotos);
        for (const auto& asset : album->assets())
            sources.push_back({asset->path(), asset->url(), asset});
    }
    return sources;
}

void ImagePickerController::viewDidLoad() {
    NavigationController::viewDidLoad();
    // Loaded once, and grid index i always means m_sources[i].
    m_sources = loadSources();
    std::vector<std::shared_ptr<Asset>> assets;
    for (const auto& source : m_sources)
        assets.push_back(source.asset);
    // The grid makes the thumbnails of what it shows, away from the main loop.
    auto grid = PickerGridViewController::create(
        int(assets.size()), [assets](int index) { return assets[std::size_t(index)]->thumbnail(); },
        weakCall(this, &ImagePickerController::choosePicture));
    grid->setTitle(m_sourceType == ImagePickerSourceType::camera ? "相机" : "照片");
    grid->navigationItem().setRightBarButtonItem(BarButtonItem::create(
        "取消", BarButtonItem::Style::plain, weakCall(this, &ImagePickerController::cancelFromBar)));
    setViewControllers({grid}, false);
}

void ImagePickerController::cancelFromBar(BarButtonItem&) {
    cancel();
}

void ImagePickerController::choosePicture(int index) {
    if (index < 0 || index >= int(m_sources.size())) return;
    // Holds the picker alive while the delegate runs, even if the delegate dismisses it and drops
    // its last reference.
    auto keep = sharedFrom<ImagePickerController>(this);
    const auto& source = m_sources[std::size_t(index)];
    ImagePickerInfo info;
    info.originalImage = uprightPicture(source.path);
    info.referenceURL = source.referenceURL;
    // An unreadable file is only logged; no delegate call is made and the picker stays open.
    if (!info.originalImage) {
        debugLog("ImagePickerController: " + source.path.string() + " cannot be read");
        return;
    }
    auto picture = info.originalImage;
    info.cropRect = {0, 0, double(picture->pixelWidth()), double(picture->pixelHeight())};
    if (m_allowsEditing) {
        info.cropRect = centredSquare(*picture);
        // Draws the square at scale 1 onto a canvas of its size. A 400×300 original gives a
        // 300×300 picture, while info.originalImage stays uncropped.
        Canvas canvas(int(info.cropRect.width), int(info.cropRect.height), 1);
        canvas.drawImage(*picture, info.cropRect, {0, 0, info.cropRect.width, info.cropRect.height});
        picture = canvas.image();
    }
    // With no live delegate, the picker dismisses itself and the picture goes nowhere.
    if (auto d = pickerDelegate())
        d->imagePickerController_didFinishPickingImage(*this, picture, info);
    else
        dismissViewControllerAnimated(true);
}

void ImagePickerController::cancel() {
    auto keep = sharedFrom<ImagePickerController>(this);
    if (auto d = pickerDelegate())
        d->imagePickerControllerDidCancel(*this);
    else
        dismissViewControllerAnimated(true);
}

// Positions are 1-based and exactly one is accepted; position 3 chooses index 2. An empty string
// means success, otherwise the reason is returned.
std::string ImagePickerController::pickPositions(const std::vector<int>& positions) {
    if (positions.size() != 1) return "this picker takes one picture";
    int position = positions.front();
    if (position < 1 || position > int(m_sources.size()))
        return "no picture at position " + std::to_string(position) + " (the picker shows " +
               std::to_string(m_sources.size()) + ")";
    choosePicture(position - 1);
    return {};
}

} // namespace platform
