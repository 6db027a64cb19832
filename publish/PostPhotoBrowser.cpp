/*
 * Builds one browser photo per URL, numbered from 1 and paired with the thumbnail at the same
 * position, gives the browser the album saver and the URL loader, then lays it over the owner or
 * pushes it; the caller gets the browser only when it was shown.
 */
#include "publish/PostPhotoBrowser.h"

#include "platform/ui/NavigationController.h"
#include "uikit/PictureSaving.h"
#include "uikit/UIImageViewCommon.h"

namespace vuvar {

std::shared_ptr<platform::PhotoBrowser>
showPostPhotos(platform::ViewController& owner, const std::vector<std::string>& urls, int start,
               const std::shared_ptr<platform::View>& source, PostPhotoPresentation presentation,
               const std::vector<std::shared_ptr<platform::View>>& thumbnails) {
    // A start outside [0, size) opens nothing: with three URLs only 0, 1 and 2 pass.
    if (urls.empty() || start < 0 || static_cast<std::size_t>(start) >= urls.size()) return nullptr;
    std::vector<platform::BrowserPhoto> photos;
    for (std::size_t i = 0; i < urls.size(); ++i)
        photos.push_back({static_cast<int>(i + 1), urls[i], i < thumbnails.size() ? thumbnails[i] : nullptr});
    auto browser = platform::PhotoBrowser::create(std::move(photos), start);
    browser->setSaver(savePictureToAlbum);
    browser->setLoader([](platform::ImageView& view, const std::string& url) {
        UIImageViewCommon::loadImageWithUrl(view, url);
    });
    browser->setSourceView(source);
    if (presentation == PostPhotoPresentation::zoom) {
        browser->setStyle(platform::PhotoBrowserStyle::zoom);
        return browser->showOver(owner) ? browser : nullptr;
    }
    auto navigation = owner.navigationController();
    // Pushing needs a navigation controller; without one nothing opens and null comes back.
    if (!navigation) return nullptr;
    navigation->pushViewController(browser, true);
    return browser;
}

} // namespace vuvar
