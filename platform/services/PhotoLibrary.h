#pragma once
// The photo library stand-in: a folder (by default Pictures/ in the app data directory) with one
// sub-folder per album. An album's small manifest, album.json, gives its kind, name and place:
//
//     {"type": 16, "name": "Camera Roll", "order": 0}
//
// (type 16 is the saved-photos album; a folder without a manifest is an ordinary album, type 2,
// named like the folder). Albums are listed saved-photos album first, then by order, then by
// name. Inside an album, JPEG and PNG files are photos and .mp4 files are videos, in the order of
// their file names (the oldest first); anything else is not part of the library. A JPEG's EXIF
// orientation says which way up it is meant to be seen.
//
// Access is granted unless a test sets another authorisation status; a denied library refuses to
// list its albums. Saving a picture writes a JPEG into the saved-photos album (made when there is
// none) and tells the real outcome. Whoever changes the library posts kChangedNotification.
//
// Thread use: the library reads files on whatever thread asks (the album helper looks assets up
// on a background queue); album listing answers on the main run loop, saving reports there too.
// Its photos are decoded, whatever their size, under the one decode admission (DecodeAdmission):
// what a large one holds (a progressive photo's coefficients) waits for what others hold.
#include "platform/foundation/Json.h"
#include "platform/foundation/Lifetime.h"
#include "platform/gfx/Geometry.h"
#include "platform/services/AuthorizationStatus.h"
#include "platform/services/ImageOrientation.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Image;

// Kinds of albums; combine with | when listing.
namespace AssetsGroupType {
constexpr unsigned library = 1;
constexpr unsigned album = 2;
constexpr unsigned event = 4;
constexpr unsigned faces = 8;
constexpr unsigned savedPhotos = 16;
constexpr unsigned photoStream = 32;
constexpr unsigned all = 0xFFFFFFFFu;
} // namespace AssetsGroupType

enum class AssetType { photo, video };
enum class AssetsFilter { allAssets, allPhotos, allVideos };

struct PhotoLibraryError {
    enum class Code { accessDenied, unreadable, writeFailed };
    Code code = Code::unreadable;
    std::string localizedDescription;
    std::string localizedRecoverySuggestion;
};

// A photo's stored picture.
class AssetRepresentation {
  public:
    AssetRepresentation(std::filesystem::path path, ImageOrientation orientation);
    const std::string& filename() const { return m_filename; }
    // The stored pixels as they are in the file (scale 1), and which way up they are meant to be.
    std::shared_ptr<Image> fullResolutionImage() const;
    ImageOrientation orientation() const { return m_orientation; }
    // Upright and fitted into the main screen's pixels (never enlarged), at scale 1.
    std::shared_ptr<Image> fullScreenImage() const;

  private:
    std::filesystem::path m_path;
    std::string m_filename;
    ImageOrientation m_orientation;
};

// One photo or video of the library.
class Asset {
  public:
    static constexpr int kThumbnailPixels = 150;

    Asset(std::filesystem::path path, AssetType type, std::string url);
    AssetType type() const { return m_type; }
    // The reference that finds the asset again (PhotoLibrary::assetForURL).
    const std::string& url() const { return m_url; }
    const std::filesystem::path& path() const { return m_path; }
    // A square picture of the asset, 150 pixels a side at scale 2: a photo cropped to fill it, a
    // video as a dark square with a play mark, a photo that cannot be read or shown as a dark square
    // with a picture's frame struck through. A photo's is made once per file and kept; one that
    // cannot be read is tried again when next asked.
    std::shared_ptr<Image> thumbnail() const;
    // nullptr for a video and for a photo whose file can no longer be read.
    std::shared_ptr<AssetRepresentation> defaultRepresentation() const;

  private:
    std::filesystem::path m_path;
    AssetType m_type;
    std::string m_url;
};

// An album: a snapshot of its folder taken when it was listed (or last reloaded). Safe to use from
// several threads.
class AssetsGroup {
  public:
    AssetsGroup(std::filesystem::path folder, std::string name, unsigned type, int order,
                std::vector<std::shared_ptr<Asset>> assets);
    const std::string& name() const { return m_name; }
    unsigned type() const { return m_type; }
    int order() const { return m_order; }
    const std::filesystem::path& folder() const { return m_folder; }
    void setAssetsFilter(AssetsFilter filter);
    AssetsFilter assetsFilter() const;
    // Reads the folder again (the library changed).
    void reload();
    // The assets the filter lets through, oldest first.
    std::vector<std::shared_ptr<Asset>> assets() const;
    int numberOfAssets() const { return int(assets().size()); }
    // The newest asset's thumbnail (nullptr for an empty album).
    std::shared_ptr<Image> posterImage() const;

  private:
    std::filesystem::path m_folder;
    std::string m_name;
    unsigned m_type;
    int m_order;
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<Asset>> m_assets;
    AssetsFilter m_filter = AssetsFilter::allAssets;
};

class PhotoLibrary {
  public:
    using GroupBlock = std::function<void(const std::shared_ptr<AssetsGroup>& group)>;
    using FailureBlock = std::function<void(const PhotoLibraryError& error)>;
    using AssetBlock = std::function<void(const std::shared_ptr<Asset>& asset)>;
    using SaveCompletion =
        std::function<void(const std::string& assetUrl, const std::optional<PhotoLibraryError>& error)>;

    static constexpr const char* kChangedNotification = "PhotoLibraryChangedNotification";
    static constexpr const char* kSavedPhotosName = "Camera Roll";
    static constexpr const char* kManifestName = "album.json";
    // A manifest holds three short values; anything larger is not one.
    static constexpr std::size_t kManifestMaxBytes = 8 * 1024;

    static std::shared_ptr<PhotoLibrary> create();
    explicit PhotoLibrary(CreateKey) {}

    // ---- the stand-in's settings (tests, manual runs) ----
    static std::filesystem::path rootDirectory();
    // An empty path goes back to Pictures/ in the app data directory.
    static void setRootDirectory(std::filesystem::path folder);
    static AuthorizationStatus authorizationStatus();
    static void setAuthorizationStatus(AuthorizationStatus status);
    // Back to the defaults: the data directory's folder, access granted, no kept thumbnails.
    static void reset();

    // Lists the albums of the given types, each to the block, then nullptr for the end; or the
    // failure alone (access denied, a library folder that cannot be read). Later, on the main loop.
    void enumerateGroupsWithTypes(unsigned types, GroupBlock block, FailureBlock failure);
    // The asset for a reference, or nullptr when there is none (any more). Answers at once, on the
    // calling thread.
    void assetForURL(const std::string& url, const AssetBlock& result, const FailureBlock& failure = {});
    // Writes the picture as a JPEG into the saved-photos album; the completion hears the new
    // asset's reference or why it failed, later on the main loop, and the library says it changed.
    void writeImageToSavedPhotosAlbum(const std::shared_ptr<Image>& image, SaveCompletion completion);

    // Every album, saved-photos album first (synchronous; no access check).
    std::vector<std::shared_ptr<AssetsGroup>> groups() const;
    // The saved-photos album (nullptr while there is none).
    std::shared_ptr<AssetsGroup> savedPhotosGroup() const;
    // Posts kChangedNotification on the main loop.
    static void notifyChanged();
};

} // namespace platform
