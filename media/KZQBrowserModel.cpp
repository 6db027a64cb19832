/*
 * Builds browser pages through the one constructor, which records the source view's geometry,
 * picture and corner radius; the named builders then add addresses or an image on top. Because the
 * address setters run after construction, a picture already taken from the source view stops the
 * thumbnail fetch.
 */
#include "media/KZQBrowserModel.h"

#include "platform/services/PictureCache.h"
#include "platform/ui/Window.h"

namespace vuvar {

namespace {

// The middle of the key window, with no size.
platform::Rect keyWindowMiddle() {
    auto window = platform::Window::keyWindow();
    // With no key window the bounds stay empty, so the origin falls at 0,0; with 375 by 667 bounds
    // it is {187.5, 333.5, 0, 0}.
    platform::Rect b = window ? window->bounds() : platform::Rect{};
    return {b.width / 2, b.height / 2, 0, 0};
}

} // namespace

KZQBrowserModel::KZQBrowserModel(platform::CreateKey, const ImageViewPtr& imageView, std::int64_t index)
    : m_imageView(imageView), m_index(index) {
    if (imageView) {
        m_originRect = imageView->convertRectToView(imageView->bounds(), nullptr);
        m_useImage = imageView->image();
        // The close animation of the scale style restores this radius as the picture flies back.
        m_originCornerRadius = imageView->layer().cornerRadius();
    } else {
        m_originRect = keyWindowMiddle();
    }
}

std::shared_ptr<KZQBrowserModel>
KZQBrowserModel::initWithThumbnailURL(const std::optional<std::string>& thumbnailURL,
                                      const std::optional<std::string>& HDURL, const ImageViewPtr& imageView,
                                      std::int64_t index) {
    auto model = platform::make<KZQBrowserModel>(imageView, index);
    // The thumbnail goes first so that setHDURL sees it and skips the cache lookup; with an absent
    // thumbnail the full picture may still come straight from the cache.
    model->setThumbnailURL(thumbnailURL);
    model->setHDURL(HDURL);
    return model;
}

std::shared_ptr<KZQBrowserModel> KZQBrowserModel::initWithHDURL(const std::optional<std::string>& HDURL,
                                                                const ImageViewPtr& imageView,
                                                                std::int64_t index) {
    auto model = platform::make<KZQBrowserModel>(imageView, index);
    model->setHDURL(HDURL);
    return model;
}

std::shared_ptr<KZQBrowserModel> KZQBrowserModel::initWithPlaceholder(const ImagePtr& placeholder,
                                                                      const ImageViewPtr& imageView,
                                                                      std::int64_t index) {
    auto model = platform::make<KZQBrowserModel>(imageView, index);
    // A null placeholder leaves whatever picture the source view showed.
    if (placeholder) model->m_useImage = placeholder;
    return model;
}

std::shared_ptr<KZQBrowserModel>
KZQBrowserModel::initWithAssetModel(const std::shared_ptr<AssetModel>& assetModel, std::int64_t index) {
    // With no source view the origin is the middle of the key window, and the asset's own
    // thumbnail is shown at once.
    auto model = platform::make<KZQBrowserModel>(nullptr, index);
    model->m_assetModel = assetModel;
    if (assetModel && assetModel->asset()) model->m_useImage = assetModel->asset()->thumbnail();
    return model;
}

void KZQBrowserModel::setThumbnailURL(const std::optional<std::string>& url) {
    // The stored address is kept even when a picture is already shown and no fetch starts.
    if (!url) return;
    m_thumbnailURL = url;
    if (m_useImage) return;
    platform::PictureCache::shared().loadImage(*url, platform::weakCall(this, &KZQBrowserModel::didFetch));
}

void KZQBrowserModel::setHDURL(const std::optional<std::string>& url) {
    if (!url) return;
    m_HDURL = url;
    if (m_thumbnailURL) return;
    auto& cache = platform::PictureCache::shared();
    if (!cache.isCached(*url)) return;
    cache.loadImage(*url, platform::weakCall(this, &KZQBrowserModel::didFetch));
}

void KZQBrowserModel::didFetch(ImagePtr image, const std::string&) {
    // A failed fetch leaves the page without a picture until its full picture arrives.
    if (image) m_useImage = std::move(image);
}

} // namespace vuvar
