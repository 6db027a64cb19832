#pragma once
// One page of the app's image browser: where its picture sits on screen (to grow out of and fly
// back into), what to show at once, and where the thumbnail and the full picture are.
//
// Made for a source view, a page takes the view's bounds in window coordinates, the picture it
// shows at that moment and its corner radius; made without one, its origin is the middle of the
// key window with zero size. Setting a thumbnail address while nothing is shown fetches the
// thumbnail through the picture cache; setting a full-picture address while there is no
// thumbnail address shows the full picture only when the cache already holds it (the page loads
// it otherwise). The fetches hold the page weakly. Main thread only.
#include "media/AssetModel.h"
#include "platform/foundation/Lifetime.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"
#include "platform/ui/ImageView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vuvar {

class KZQBrowserModel : public std::enable_shared_from_this<KZQBrowserModel> {
  public:
    using ImagePtr = std::shared_ptr<platform::Image>;
    using ImageViewPtr = std::shared_ptr<platform::ImageView>;

    static std::shared_ptr<KZQBrowserModel>
    initWithThumbnailURL(const std::optional<std::string>& thumbnailURL,
                         const std::optional<std::string>& HDURL, const ImageViewPtr& imageView,
                         std::int64_t index);
    static std::shared_ptr<KZQBrowserModel> initWithHDURL(const std::optional<std::string>& HDURL,
                                                          const ImageViewPtr& imageView, std::int64_t index);
    static std::shared_ptr<KZQBrowserModel>
    initWithPlaceholder(const ImagePtr& placeholder, const ImageViewPtr& imageView, std::int64_t index);
    static std::shared_ptr<KZQBrowserModel> initWithAssetModel(const std::shared_ptr<AssetModel>& assetModel,
                                                               std::int64_t index);
    KZQBrowserModel(platform::CreateKey, const ImageViewPtr& imageView, std::int64_t index);

    platform::Rect originRect() const { return m_originRect; }
    void setOriginRect(const platform::Rect& rect) { m_originRect = rect; }
    double originCornerRadius() const { return m_originCornerRadius; }
    void setOriginCornerRadius(double radius) { m_originCornerRadius = radius; }
    const ImagePtr& useImage() const { return m_useImage; }
    void setUseImage(ImagePtr image) { m_useImage = std::move(image); }
    const std::optional<std::string>& thumbnailURL() const { return m_thumbnailURL; }
    // Absent leaves the old value; see the file comment for the fetch.
    void setThumbnailURL(const std::optional<std::string>& url);
    const std::optional<std::string>& HDURL() const { return m_HDURL; }
    void setHDURL(const std::optional<std::string>& url);
    const ImageViewPtr& imageView() const { return m_imageView; }
    void setImageView(ImageViewPtr view) { m_imageView = std::move(view); }
    std::int64_t index() const { return m_index; }
    void setIndex(std::int64_t index) { m_index = index; }
    const std::shared_ptr<AssetModel>& assetModel() const { return m_assetModel; }
    void setAssetModel(std::shared_ptr<AssetModel> model) { m_assetModel = std::move(model); }

  private:
    void didFetch(ImagePtr image, const std::string& error);

    platform::Rect m_originRect;
    double m_originCornerRadius = 0;
    ImagePtr m_useImage;
    std::optional<std::string> m_thumbnailURL;
    std::optional<std::string> m_HDURL;
    ImageViewPtr m_imageView;
    std::int64_t m_index = 0;
    std::shared_ptr<AssetModel> m_assetModel;
};

} // namespace vuvar
