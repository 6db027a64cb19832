/*
 * Runs the advert carousel cell. The constructor makes the one CycleScrollView the cell keeps.
 * setDataArr copies the pictures, sizes the carousel to the row, hands it the pictures' addresses,
 * starts flipping and binds taps to didTouchPicture. A tap goes to the tap block when one is set;
 * otherwise it builds a photo browser over all the pictures and shows it over the owner screen, as
 * long as that screen still exists.
 */
#include "home/ShowPicturesCell.h"

#include "platform/foundation/Lifetime.h"
#include "platform/ui/PhotoBrowser.h"
#include "uikit/PictureSaving.h"
#include "uikit/UIDeviceCommon.h"
#include "uikit/UIImageViewCommon.h"
#include "uikit/UIViewCommon.h"

namespace vuvar {

namespace {
// A depth-first search, taking subviews in order, for the first ImageView; it gives nullptr when
// there is none.
std::shared_ptr<platform::View> firstPictureView(const std::shared_ptr<platform::View>& view) {
    for (const auto& sub : view->subviews()) {
        if (std::dynamic_pointer_cast<platform::ImageView>(sub)) return sub;
        if (auto found = firstPictureView(sub)) return found;
    }
    return nullptr;
}
} // namespace

std::shared_ptr<ShowPicturesCell> ShowPicturesCell::create(const std::string& reuseIdentifier) {
    return platform::make<ShowPicturesCell>(reuseIdentifier);
}

ShowPicturesCell::ShowPicturesCell(platform::CreateKey key, const std::string& reuseIdentifier)
    : TableViewCell(key, platform::TableViewCellStyle::defaultStyle, reuseIdentifier) {
    setSelectionStyle(platform::TableViewCellSelectionStyle::none);
    // Created once; it picks its own flip interval when it gets pictures.
    m_imageScrollView = CycleScrollView::create({0, 0, UIDeviceCommon::deviceWidth(), bounds().height}, 0);
    contentView()->addSubview(m_imageScrollView);
}

void ShowPicturesCell::setDataArr(const std::optional<std::vector<ImageModel>>& dataArr) {
    // A null optional keeps the old pictures and tap binding; an empty vector replaces them.
    if (!dataArr) return;
    m_dataArr = *dataArr;
    UIViewCommon::setHeight(*m_imageScrollView, bounds().height);

    std::vector<std::string> urls;
    urls.reserve(m_dataArr.size());
    for (const auto& picture : m_dataArr)
        urls.push_back(picture.imageUrl.value_or(""));
    m_imageScrollView->setUrlStrs(urls);
    m_imageScrollView->startFlip();

    m_imageScrollView->setTapActionBlock(platform::weakCall(this, &ShowPicturesCell::didTouchPicture));
}

void ShowPicturesCell::didTouchPicture(std::int64_t index) {
    if (m_didTouchPictureBlock) {
        m_didTouchPictureBlock(index);
        return;
    }
    auto owner = m_superVC.lock();
    // With the owner screen gone, a tap without a block does nothing.
    if (!owner) return;
    std::vector<platform::BrowserPhoto> photos;
    for (std::size_t i = 0; i < m_dataArr.size(); ++i)
        photos.push_back({static_cast<int>(i + 1), m_dataArr[i].imageUrl.value_or("")});
    auto browser = platform::PhotoBrowser::create(std::move(photos), static_cast<int>(index));
    browser->setSaver(savePictureToAlbum);
    browser->setStyle(platform::PhotoBrowserStyle::zoom);
    browser->setDeleteMode(false);
    browser->setLoader([](platform::ImageView& view, const std::string& url) {
        UIImageViewCommon::loadImageRectangleWithUrl(view, url);
    });
    // The zoom grows out of the first picture view in the carousel's scrolling area.
    browser->setSourceView(firstPictureView(m_imageScrollView->scrollView()));
    browser->showOver(*owner);
}

void ShowPicturesCell::setDidAspectFill(bool didAspectFill) {
    m_didAspectFill = didAspectFill;
    // Forwarded to the carousel and kept for the getter.
    m_imageScrollView->setDidAspectFill(didAspectFill);
}

} // namespace vuvar
