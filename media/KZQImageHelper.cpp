/*
 * Maps each caller picture to a browser page and opens the browser from one long-lived launcher.
 * loadImageBrowser validates first, then pairs picture i with view i and index i through
 * browserModel, builds and shows the browser, and passes on whichever held values are set. The
 * static entry forwards to the singleton so those values reach every call.
 */
#include "media/KZQImageHelper.h"

#include "media/KZQImageBrowser.h"
#include "platform/foundation/Log.h"
#include "uikit/UIImageCommon.h"

namespace vuvar {

KZQImageHelper& KZQImageHelper::instanceSingleton() {
    // A function-local static made on the first call and kept afterwards, so values set on it
    // persist from launch to launch.
    static const auto instance = platform::make<KZQImageHelper>();
    return *instance;
}

void KZQImageHelper::reset() {
    // Clears all three held values, so the next launch hands the browser none of them.
    m_delegate.reset();
    m_maxIndex = 0;
    m_selectedAssetArr.reset();
}

std::shared_ptr<KZQBrowserModel>
KZQImageHelper::browserModel(const BrowserPicture& picture, const std::shared_ptr<platform::ImageView>& view,
                             std::int64_t index) {
    // A null asset pointer matches none of the later cases and falls through to the placeholder,
    // as monostate does.
    if (auto asset = std::get_if<std::shared_ptr<AssetModel>>(&picture); asset && *asset)
        return KZQBrowserModel::initWithAssetModel(*asset, index);
    if (auto model = std::get_if<ImageModel>(&picture))
        return KZQBrowserModel::initWithThumbnailURL(model->tempUrl, model->imageUrl, view, index);
    if (auto name = std::get_if<std::string>(&picture)) {
        // A string naming a bundled image shows that image; any other string is taken as a
        // full-picture address.
        if (auto named = platform::Image::named(*name))
            return KZQBrowserModel::initWithPlaceholder(named, view, index);
        return KZQBrowserModel::initWithHDURL(*name, view, index);
    }
    if (auto image = std::get_if<std::shared_ptr<platform::Image>>(&picture); image && *image)
        return KZQBrowserModel::initWithPlaceholder(*image, view, index);
    return KZQBrowserModel::initWithPlaceholder(UIImageCommon::imageForPlaceholder(), view, index);
}

void KZQImageHelper::loadImageBrowser(const std::optional<BrowserPictures>& pictures,
                                      const std::optional<SourceViews>& viewArr, std::uint64_t style,
                                      std::int64_t currentIndex,
                                      const std::shared_ptr<platform::ViewController>& superVC) {
    const bool scale = style == KZQImageBrowserShowAnimationStyleScale;
    // Checks run in this order and the first failure logs its text and returns, so nothing is
    // created or shown.
    if (!superVC) return platform::debugLog(kNoHostText);
    if (!pictures) return platform::debugLog(kNoPicturesText);
    if (scale && !viewArr) return platform::debugLog(kNoViewsText);
    // Example: three pictures with two views in the scale style are refused here.
    if (scale && viewArr->size() != pictures->size()) return platform::debugLog(kViewCountText);

    KZQImageBrowser::ModelList models;
    for (std::size_t i = 0; i < pictures->size(); ++i) {
        // Outside the scale style the views are optional: with three pictures and one view,
        // pictures 1 and 2 get a null view.
        std::shared_ptr<platform::ImageView> view = viewArr && viewArr->size() > i ? (*viewArr)[i] : nullptr;
        models.push_back(browserModel((*pictures)[i], view, std::int64_t(i)));
    }
    auto browser = KZQImageBrowser::initWithParentViewController(superVC, style, models, currentIndex);
    browser->showImageBrowser();
    // Each held value is passed only when set: an expired delegate, a maximum of zero or less, or
    // no selection leave the browser's own defaults.
    if (!m_delegate.expired()) browser->setDelegate(m_delegate);
    if (m_maxIndex > 0) browser->setMaxIndex(m_maxIndex);
    if (m_selectedAssetArr) browser->setSelectedAssetArr(m_selectedAssetArr);
}

void KZQImageHelper::loadImageBrowserShared(const std::optional<BrowserPictures>& pictures,
                                            const std::optional<SourceViews>& viewArr, std::uint64_t style,
                                            std::int64_t currentIndex,
                                            const std::shared_ptr<platform::ViewController>& superVC) {
    instanceSingleton().loadImageBrowser(pictures, viewArr, style, currentIndex, superVC);
}

} // namespace vuvar
