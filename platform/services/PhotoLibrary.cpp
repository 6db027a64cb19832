#include "platform/services/PhotoLibrary.h"

#include "platform/foundation/AppData.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Device.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>

namespace platform {

namespace {

constexpr const char* kUrlScheme = "photos://";
constexpr double kSaveQuality = 0.9;
constexpr std::size_t kKeptThumbnails = 512;

struct Settings {
    std::mutex mutex;
    std::filesystem::path root; // empty: the data directory's Pictures/
    // Read by rootDirectory on any thread, so it sits under the mutex together with the status and
    // the thumbnails.
    AuthorizationStatus status = AuthorizationStatus::authorized;
    // Thumbnails by file and modification time.
    std::map<std::string, std::shared_ptr<Image>> thumbnails;
};

// Never destroyed: album walks and thumbnails run on background queues.
Settings& settings() {
    static auto* s = new Settings();
    return *s;
}

std::string lower(std::string s) {
    // The cast to unsigned char keeps std::tolower defined for bytes above 127 in non-ASCII file
    // names.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::optional<AssetType> typeOfFile(const std::filesystem::path& path) {
    std::string ext = lower(path.extension().string());
    // Extensions compare case-insensitively, so IMG_0001.JPG and a.Png both count, while .mov or
    // .heic leave the file out of the library.
    if (ext == ".jpg" || ext == ".jpeg" || ext == ".png") return AssetType::photo;
    if (ext == ".mp4") return AssetType::video;
    return std::nullopt;
}

std::string urlFor(const std::filesystem::path& folder, const std::filesystem::path& file) {
    return std::string(kUrlScheme) + folder.filename().string() + "/" + file.filename().string();
}

// The picture of a file turned upright, decoded no larger than it is shown; nullptr when it cannot
// be read.
std::shared_ptr<Image> uprightPictureOf(const std::filesystem::path& path, const Image::ShownSize& shown) {
    auto image = Image::decodeFile(path, 1, shown);
    if (!image) return nullptr;
    // The orientation comes from the file's leading bytes, read apart from the decode; when none
    // can be read, the picture is taken as already upright.
    const auto head = readOrientationBytes(path);
    return orientedUpright(image, head ? exifOrientation(*head) : ImageOrientation::up);
}

// The square the album shows for what it cannot draw a picture of: dark, with a white mark.
std::shared_ptr<Image> standInThumbnail(const std::function<void(Canvas&, double side)>& mark) {
    // The canvas is 150 pixels at scale 2, so drawing coordinates run from 0 to 75 and every mark
    // is placed as a fraction of that side.
    const double side = Asset::kThumbnailPixels / 2.0;
    Canvas canvas(Asset::kThumbnailPixels, Asset::kThumbnailPixels, 2);
    canvas.fillRect({0, 0, side, side}, Color::fromHex(0x2B2B2B));
    mark(canvas, side);
    return canvas.image();
}

// A video: a play mark.
std::shared_ptr<Image> videoThumbnail() {
    return standInThumbnail([](Canvas& canvas, double side) {
        canvas.beginPath();
        canvas.moveTo({side * 0.4, side * 0.3});
        canvas.lineTo({side * 0.72, side * 0.5});
        canvas.lineTo({side * 0.4, side * 0.7});
        canvas.closePath();
        canvas.fillPath(Color::white().withAlpha(0.9));
    });
}

// A photo whose file cannot be read or shown: a picture's frame struck through, so the steward
// sees it before choosing it.
std::shared_ptr<Image> unreadableThumbnail() {
    return standInThumbnail([](Canvas& canvas, double side) {
        const Color ink = Color::white().withAlpha(0.9);
        const Rect frame{side * 0.28, side * 0.32, side * 0.44, side * 0.36};
        canvas.strokeRoundedRect(frame, side * 0.03, side * 0.03, ink);
        canvas.setLineWidth(side * 0.03);
        canvas.beginPath();
        canvas.moveTo({side * 0.24, side * 0.74});
        canvas.lineTo({side * 0.76, side * 0.26});
        canvas.strokePath(ink);
    });
}

std::shared_ptr<Image> photoThumbnail(const std::filesystem::path& path) {
    // A square thumbnail filled: the same whichever way the picture is turned.
    auto picture = uprightPictureOf(path, {Asset::kThumbnailPixels, Asset::kThumbnailPixels, true});
    if (!picture) return nullptr;
    const double side = Asset::kThumbnailPixels / 2.0;
    Canvas canvas(Asset::kThumbnailPixels, Asset::kThumbnailPixels, 2);
    // The picture aspect-fills the 75-point square and the clip cuts off what overflows, so a 4:3
    // photo loses part of its longer side.
    canvas.clipToRect({0, 0, side, side});
    canvas.drawImage(*picture, {0, 0, side, side}, ContentMode::scaleAspectFill);
    return canvas.image();
}

// The album folder's manifest, read leniently: what is missing or malformed takes the defaults.
struct Manifest {
    unsigned type = AssetsGroupType::album;
    std::string name;
    int order = 1000;
};

Manifest readManifest(const std::filesystem::path& folder) {
    Manifest m;
    // Defaults come first: type album (2), the folder's own name and order 1000, so a folder
    // without a manifest sorts after any manifest giving a smaller order.
    m.name = folder.filename().string();
    auto text = readFile(folder / PhotoLibrary::kManifestName, PhotoLibrary::kManifestMaxBytes);
    if (!text) return m;
    auto parsed = parseJson(*text);
    if (!parsed || !parsed->is_object()) {
        debugLog("PhotoLibrary: " + (folder / PhotoLibrary::kManifestName).string() +
                 " is not a JSON object");
        return m;
    }
    const Json& json = *parsed;
    // Each key is taken only with the right JSON kind. A negative or textual type, a non-string
    // name or a fractional order keeps its default, while the other keys still apply.
    if (auto it = json.find("type"); it != json.end() && it->is_number_unsigned())
        m.type = it->get<unsigned>();
    if (auto it = json.find("name"); it != json.end() && it->is_string()) m.name = it->get<std::string>();
    if (auto it = json.find("order"); it != json.end() && it->is_number_integer()) m.order = it->get<int>();
    return m;
}

std::vector<std::shared_ptr<Asset>> readAssets(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // Errors go to ec instead of throwing: an album folder that cannot be listed yields no assets,
    // and an entry whose kind cannot be checked is skipped.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && typeOfFile(entry.path())) files.push_back(entry.path());
    // Sorting the paths of one folder sorts them by file name. IMG_0002.JPG comes before
    // IMG_0010.JPG only because the numbers are zero-padded.
    std::sort(files.begin(), files.end());
    std::vector<std::shared_ptr<Asset>> assets;
    for (const auto& file : files)
        assets.push_back(std::make_shared<Asset>(file, *typeOfFile(file), urlFor(folder, file)));
    return assets;
}

std::shared_ptr<AssetsGroup> readGroup(const std::filesystem::path& folder) {
    Manifest m = readManifest(folder);
    return std::make_shared<AssetsGroup>(folder, m.name, m.type, m.order, readAssets(folder));
}

// Every album folder, in library order; an error when the library folder cannot be read.
std::vector<std::shared_ptr<AssetsGroup>> readGroups(std::optional<PhotoLibraryError>* error) {
    std::vector<std::shared_ptr<AssetsGroup>> groups;
    const auto root = PhotoLibrary::rootDirectory();
    std::error_code ec;
    // A root that does not exist is an empty library, not an error; only a root that exists but
    // cannot be opened reports unreadable.
    if (!std::filesystem::exists(root, ec)) return groups; // an empty library
    std::filesystem::directory_iterator it(root, ec);
    if (ec) {
        if (error)
            *error = PhotoLibraryError{PhotoLibraryError::Code::unreadable,
                                       "The photo library cannot be read (" + ec.message() + ")",
                                       "Check the folder " + root.string()};
        return groups;
    }
    for (const auto& entry : it)
        if (entry.is_directory(ec)) groups.push_back(readGroup(entry.path()));
    // Example: a saved-photos album with order 5 and two albums with order 0 named B and A come
    // out as saved-photos, A, B. The saved-photos test comes before order, so that album's own
    // order never matters.
    std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
        bool savedA = a->type() == AssetsGroupType::savedPhotos,
             savedB = b->type() == AssetsGroupType::savedPhotos;
        if (savedA != savedB) return savedA;
        if (a->order() != b->order()) return a->order() < b->order();
        return a->name() < b->name();
    });
    return groups;
}

} // namespace

// ---- representation ----

AssetRepresentation::AssetRepresentation(std::filesystem::path path, ImageOrientation orientation)
    : m_path(std::move(path)), m_filename(m_path.filename().string()), m_orientation(orientation) {}

std::shared_ptr<Image> AssetRepresentation::fullResolutionImage() const {
    // Scale 1 and an empty shown size: the stored picture as the file holds it, not turned
    // upright, since the orientation is kept apart.
    return Image::decodeFile(m_path, 1, {});
}

std::shared_ptr<Image> AssetRepresentation::fullScreenImage() const {
    const Screen& screen = Screen::main();
    double maxWidth = screen.bounds().width * screen.scale(),
           maxHeight = screen.bounds().height * screen.scale();
    // Decoded to fit the screen as the stored pixels lie: a picture to be turned a quarter turn
    // fits the screen turned the other way.
    const bool quarterTurned =
        m_orientation == ImageOrientation::leftMirrored || m_orientation == ImageOrientation::right ||
        m_orientation == ImageOrientation::rightMirrored || m_orientation == ImageOrientation::left;
    const int width = int(std::ceil(maxWidth)), height = int(std::ceil(maxHeight));
    // Example: on a 1170×2532-pixel screen with orientation right, the decoder is asked for 2532
    // wide by 1170 high, the stored picture's landscape shape, before the picture is turned
    // upright.
    const Image::ShownSize stored{quarterTurned ? height : width, quarterTurned ? width : height, false};
    auto picture = orientedUpright(Image::decodeFile(m_path, 1, stored), m_orientation);
    if (!picture) return nullptr;
    double w = picture->pixelWidth(), h = picture->pixelHeight();
    // The factor never exceeds 1, so nothing is enlarged. An upright 2000×1500 picture on a
    // 1170×2532 screen gives min(1, 0.585, 1.688) = 0.585 and a 1170×878 result.
    double factor = std::min({1.0, maxWidth / w, maxHeight / h});
    // The picture is returned untouched only when it already fits and is at scale 1. A fitting
    // picture at another scale is still redrawn at scale 1, and a failed resize falls back to the
    // unresized picture.
    if (factor >= 1 && picture->scale() == 1) return picture;
    auto fitted =
        picture->resized({std::max(1.0, std::round(w * factor)), std::max(1.0, std::round(h * factor))}, 1);
    return fitted ? fitted : picture;
}

// ---- asset ----

Asset::Asset(std::filesystem::path path, AssetType type, std::string url)
    : m_path(std::move(path)), m_type(type), m_url(std::move(url)) {}

std::shared_ptr<Image> Asset::thumbnail() const {
    if (m_type == AssetType::video) {
        // Every video shares one play-mark picture, drawn on first use and never freed.
        static const auto* picture = new std::shared_ptr<Image>(videoThumbnail());
        return *picture;
    }
    std::error_code ec;
    auto stamp = std::filesystem::last_write_time(m_path, ec);
    // The modification time is part of the key, so an edited file gets a fresh thumbnail; its old
    // entry stays until the cache is emptied.
    std::string key = m_path.string() + "@" + std::to_string(stamp.time_since_epoch().count());
    auto& s = settings();
    {
        std::lock_guard lock(s.mutex);
        // The lock is released before decoding, so other threads can use the cache meanwhile. Two
        // threads may both make the same thumbnail, and the later store overwrites the first.
        if (auto it = s.thumbnails.find(key); it != s.thumbnails.end()) return it->second;
    }
    auto picture = photoThumbnail(m_path);
    if (!picture) {
        // Tried again next time: the file may be mended meanwhile.
        static const auto* unreadable = new std::shared_ptr<Image>(unreadableThumbnail());
        return *unreadable;
    }
    std::lock_guard lock(s.mutex);
    // Reaching kKeptThumbnails (512) entries empties the whole map before the new one goes in, so
    // the cache never holds more than 512.
    if (s.thumbnails.size() >= kKeptThumbnails) s.thumbnails.clear();
    s.thumbnails[key] = picture;
    return picture;
}

std::shared_ptr<AssetRepresentation> Asset::defaultRepresentation() const {
    if (m_type != AssetType::photo) return nullptr;
    // Only the file's first bytes: its kind and which way up it is.
    auto head = readOrientationBytes(m_path);
    // A file with a photo extension whose first bytes are no known image format, or whose bytes
    // cannot be read, gives no representation at all.
    if (!head || Image::detectFormat(*head) == Image::Format::unknown) return nullptr;
    return std::make_shared<AssetRepresentation>(m_path, exifOrientation(*head));
}

// ---- group ----

AssetsGroup::AssetsGroup(std::filesystem::path folder, std::string name, unsigned type, int order,
                         std::vector<std::shared_ptr<Asset>> assets)
    : m_folder(std::move(folder)), m_name(std::move(name)), m_type(type), m_order(order),
      m_assets(std::move(assets)) {}

void AssetsGroup::setAssetsFilter(AssetsFilter filter) {
    std::lock_guard lock(m_mutex);
    m_filter = filter;
}

AssetsFilter AssetsGroup::assetsFilter() const {
    std::lock_guard lock(m_mutex);
    return m_filter;
}

void AssetsGroup::reload() {
    // The folder is read before the lock is taken, so assets() on other threads is not held up by
    // file access; only the swap is locked.
    auto assets = readAssets(m_folder);
    std::lock_guard lock(m_mutex);
    m_assets = std::move(assets);
}

std::vector<std::shared_ptr<Asset>> AssetsGroup::assets() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::shared_ptr<Asset>> list;
    for (const auto& asset : m_assets) {
        // The current filter is applied on each call, so changing it needs no reload.
        if (m_filter == AssetsFilter::allPhotos && asset->type() != AssetType::photo) continue;
        if (m_filter == AssetsFilter::allVideos && asset->type() != AssetType::video) continue;
        list.push_back(asset);
    }
    return list;
}

std::shared_ptr<Image> AssetsGroup::posterImage() const {
    auto list = assets();
    // Assets are sorted by file name, so back() is the newest. An album whose filter hides
    // everything also gives nullptr.
    return list.empty() ? nullptr : list.back()->thumbnail();
}

// ---- library ----

std::shared_ptr<PhotoLibrary> PhotoLibrary::create() {
    return make<PhotoLibrary>();
}

std::filesystem::path PhotoLibrary::rootDirectory() {
    {
        auto& s = settings();
        std::lock_guard lock(s.mutex);
        // An empty override means unset, which is how setRootDirectory with an empty path restores
        // the default.
        if (!s.root.empty()) return s.root;
    }
    return appDataDir() / "Pictures";
}

void PhotoLibrary::setRootDirectory(std::filesystem::path folder) {
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    s.root = std::move(folder);
}

AuthorizationStatus PhotoLibrary::authorizationStatus() {
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    return s.status;
}

void PhotoLibrary::setAuthorizationStatus(AuthorizationStatus status) {
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    s.status = status;
}

void PhotoLibrary::reset() {
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    s.root.clear();
    s.status = AuthorizationStatus::authorized;
    // Only the shared settings go back to their defaults; AssetsGroup objects already handed out
    // keep their snapshots and filters.
    s.thumbnails.clear();
}

void PhotoLibrary::notifyChanged() {
    // Posted even from the main thread, so observers hear it only after the current work finishes.
    RunLoop::main().post([] { NotificationCenter::defaultCenter().post(kChangedNotification); });
}

std::vector<std::shared_ptr<AssetsGroup>> PhotoLibrary::groups() const {
    // Reads the disk on every call, and a library that cannot be read looks here like one without
    // albums.
    return readGroups(nullptr);
}

std::shared_ptr<AssetsGroup> PhotoLibrary::savedPhotosGroup() const {
    for (auto& group : groups())
        if (group->type() == AssetsGroupType::savedPhotos) return group;
    return nullptr;
}

void PhotoLibrary::enumerateGroupsWithTypes(unsigned types, GroupBlock block, FailureBlock failure) {
    // Everything, the authorisation check included, runs on a later main-loop turn, so a status
    // set right after this call still applies.
    RunLoop::main().post([types, block = std::move(block), failure = std::move(failure)] {
        auto status = authorizationStatus();
        // A denied or restricted status gives the failure alone; block is never called, not even
        // with the closing nullptr.
        if (status == AuthorizationStatus::denied || status == AuthorizationStatus::restricted) {
            if (failure)
                failure({PhotoLibraryError::Code::accessDenied, "User denied access",
                         "This app does not have access to your photos or videos."});
            return;
        }
        std::optional<PhotoLibraryError> error;
        auto list = readGroups(&error);
        if (error) {
            if (failure) failure(*error);
            return;
        }
        // A group passes when its type shares any bit with types: album | savedPhotos (18) lists
        // both kinds, and all takes every group.
        for (auto& group : list)
            if (group->type() & types)
                if (block) block(group);
        if (block) block(nullptr);
    });
}

void PhotoLibrary::assetForURL(const std::string& url, const AssetBlock& result,
                               const FailureBlock& failure) {
    // Unlike listing, this checks authorisation at call time and answers synchronously.
    auto status = authorizationStatus();
    if (status == AuthorizationStatus::denied || status == AuthorizationStatus::restricted) {
        if (failure) failure({PhotoLibraryError::Code::accessDenied, "User denied access", ""});
        return;
    }
    std::shared_ptr<Asset> found;
    if (url.rfind(kUrlScheme, 0) == 0) {
        std::string rest = url.substr(std::string(kUrlScheme).size());
        auto slash = rest.find('/');
        if (slash != std::string::npos && rest.find("..") == std::string::npos) {
            auto path = rootDirectory() / rest.substr(0, slash) / rest.substr(slash + 1);
            std::error_code ec;
            if (auto type = typeOfFile(path); type && std::filesystem::is_regular_file(path, ec))
                found = std::make_shared<Asset>(path, *type, url);
        }
    }
    // An unknown reference, a non-media extension or a file that is gone gives result(nullptr),
    // never the failure block.
    if (result) result(found);
}

void PhotoLibrary::writeImageToSavedPhotosAlbum(const std::shared_ptr<Image>& image,
                                                SaveCompletion completion) {
    auto report = [completion = std::move(completion)](std::string url,
                                                       std::optional<PhotoLibraryError> error) {
        // Every outcome, early refusals included, reaches the completion on a later main-loop
        // turn, never inside this call.
        RunLoop::main().post([completion, url = std::move(url), error = std::move(error)] {
            if (completion) completion(url, error);
        });
    };
    auto status = authorizationStatus();
    if (status == AuthorizationStatus::denied || status == AuthorizationStatus::restricted)
        return report({}, PhotoLibraryError{PhotoLibraryError::Code::accessDenied, "User denied access", ""});
    // A null image, or one that yields no JPEG bytes, ends with writeFailed before anything is
    // written.
    std::string bytes = image ? image->jpegData(kSaveQuality) : std::string();
    if (bytes.empty())
        return report(
            {}, PhotoLibraryError{PhotoLibraryError::Code::writeFailed, "The picture cannot be encoded", ""});

    auto saved = savedPhotosGroup();
    std::filesystem::path folder = saved ? saved->folder() : rootDirectory() / kSavedPhotosName;
    if (!saved) {
        // The manifest (type 16, order 0) is what makes the new folder count as the saved-photos
        // album on the next listing; if it cannot be written, the save stops.
        Json manifest{{"type", AssetsGroupType::savedPhotos}, {"name", kSavedPhotosName}, {"order", 0}};
        if (!writeFileAtomically(folder / kManifestName, manifest.dump(2) + "\n"))
            return report({}, PhotoLibraryError{PhotoLibraryError::Code::writeFailed,
                                                "The saved-photos album cannot be made in " + folder.string(),
                                                ""});
    }
    // IMG_nnnn.JPG numbered past every photo of the album, so the new one sorts after them all.
    int next = 1;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        int n = 0;
        // Any name starting with IMG_ and a number counts, whatever follows. IMG_0007.JPG and
        // IMG_0012.png give next 13; an album with neither gives IMG_0001.JPG.
        if (std::sscanf(entry.path().filename().string().c_str(), "IMG_%d", &n) == 1)
            next = std::max(next, n + 1);
    }
    char name[32];
    // Zero-padded to four digits, so names up to 9999 sort in numeric order.
    std::snprintf(name, sizeof name, "IMG_%04d.JPG", next);
    std::filesystem::path file = folder / name;
    if (file.empty() || !writeFileAtomically(file, bytes))
        return report({}, PhotoLibraryError{PhotoLibraryError::Code::writeFailed,
                                            "The picture cannot be written into " + folder.string(), ""});
    // The completion is posted before the change notification, so on the main loop it runs first.
    report(urlFor(folder, file), std::nullopt);
    notifyChanged();
}

} // namespace platform
