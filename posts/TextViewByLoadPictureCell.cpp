/*
 * Runs the picture-input cell: build makes the text view and the thumbnail strip and sets the cell
 * as the strip's data source and delegate. A tap on the add item goes to the camera and album
 * helper, whose pictures come back through cameraAlbum_image_hash. A tap on a thumbnail opens the
 * image browser, whose deletes come back through didSelectedDeleteImage. Each add or delete
 * changes m_imageArr and m_hashArr at the same index, then updatePictureView resizes and reloads
 * the strip and reports count and height to the owner.
 */
#include "posts/TextViewByLoadPictureCell.h"

#include "core/KZQRule.h"
#include "media/KZQImageBrowserStyle.h"
#include "media/KZQImageHelper.h"
#include "media/TopicPictureCell.h"
#include "platform/foundation/Log.h"
#include "uikit/UIDeviceCommon.h"

#include <algorithm>

namespace vuvar {

namespace {

// The strip's height and the height reported for it, by the number of pictures: one row, two
// rows, three rows (the large phones never need the third).
struct Rows {
    // The collection view's frame height for that many pictures.
    double strip;
    // The part of the cell's height handed to the owner in disposeCellHeight.
    double reported;
};
// The bounds count the add item too: on other phones 3 pictures plus the add item make 4 items on
// one row and 7 make 8 on two; on the large phones 4 pictures make 5 items on one row. Example: 8
// pictures on another phone give 201 and 206.
Rows rowsFor(std::size_t pictures, bool large) {
    if (large) return pictures <= 4 ? Rows{72, 72} : Rows{134, 139};
    if (pictures <= 3) return {72, 72};
    if (pictures <= 7) return {134, 139};
    return {201, 206};
}

} // namespace

std::shared_ptr<TextViewByLoadPictureCell>
TextViewByLoadPictureCell::create(platform::TableViewCellStyle style, const std::string& reuseIdentifier) {
    auto cell = platform::make<TextViewByLoadPictureCell>(style, reuseIdentifier);
    // build runs after make rather than in the constructor, since it hands sharedFrom(this) to the
    // strip as data source and delegate.
    cell->build();
    return cell;
}

TextViewByLoadPictureCell::TextViewByLoadPictureCell(platform::CreateKey key,
                                                     platform::TableViewCellStyle style,
                                                     const std::string& reuseIdentifier)
    : platform::TableViewCell(key, style, reuseIdentifier) {}

void TextViewByLoadPictureCell::build() {
    setSelectionStyle(platform::TableViewCellSelectionStyle::none);
    const double width = UIDeviceCommon::deviceWidth();
    m_infoTextView = KZQTextView::create({10, 5, width - 20, kTextViewHeight});
    contentView()->addSubview(m_infoTextView);
    auto layout = platform::CollectionViewFlowLayout::create();
    // The strip starts at 125, just under the text view (5 + 120), one row (72) high until
    // updatePictureView resizes it.
    m_pictureView = platform::CollectionView::create({10, kStripTop, width - 20, 72}, layout);
    m_pictureView->setBackgroundColor(platform::Color::clear());
    m_pictureView->setScrollEnabled(false);
    auto self = platform::sharedFrom<TextViewByLoadPictureCell>(this);
    // Weak pointers, so the strip held by the cell does not keep the cell alive.
    m_pictureView->setDataSource(std::weak_ptr<platform::CollectionViewDataSource>(self));
    m_pictureView->setDelegate(std::weak_ptr<platform::CollectionViewDelegate>(self));
    contentView()->addSubview(m_pictureView);
    m_pictureView->registerClass<TopicPictureCell>(kPictureIdentifier);
}

void TextViewByLoadPictureCell::removeInfoTextView() {
    if (m_infoTextView) m_infoTextView->removeFromSuperview();
    m_infoTextView.reset();
    // Without the text view the strip moves up to 7.5, and disposeCellHeight counts 0 for the
    // text.
    m_pictureView->setFrame({10, 7.5, UIDeviceCommon::deviceWidth() - 20, 72});
}

void TextViewByLoadPictureCell::setPlaceholder(const std::string& placeholder) {
    // Stored even when there is no text view, so placeholder() still returns it.
    m_placeholder = placeholder;
    if (m_infoTextView) m_infoTextView->setPlaceholder(placeholder);
}

int TextViewByLoadPictureCell::maximum() const {
    // Example: a maximum of 0 or below gives 9; 3 gives 3.
    return m_maxImageCount >= 1 ? int(m_maxImageCount) : kDefaultMaximum;
}

int TextViewByLoadPictureCell::pendingUploadCount() const {
    auto helper = m_helper.lock();
    // Counts only while the helper still has this cell as its delegate; once another owner asked
    // it, its pending uploads are not this cell's.
    if (!helper || helper->delegateCameraAlbum().get() != this) return 0;
    return helper->pendingUploadCount();
}

bool TextViewByLoadPictureCell::isLargeDevice() {
    auto name = UIDeviceCommon::instanceSingleton().deviceName();
    // An exact match on the model name; any other name, including other large models, counts as
    // not large.
    return name == "iPhone 6 Plus" || name == "iPhone 6s Plus";
}

// ---- the strip ----

int TextViewByLoadPictureCell::numberOfItems() const {
    // One item per picture plus the add item, capped by the maximum. Example: 2 pictures under a
    // maximum of 9 give 3 items; 9 pictures give 9, so the add item is gone.
    return std::min(maximum(), int(m_imageArr.size()) + 1);
}

int TextViewByLoadPictureCell::collectionView_numberOfItemsInSection(platform::CollectionView&, int) {
    return numberOfItems();
}

std::shared_ptr<platform::CollectionViewCell>
TextViewByLoadPictureCell::collectionView_cellForItemAtIndexPath(platform::CollectionView& cv,
                                                                 const platform::IndexPath& indexPath) {
    auto cell = std::static_pointer_cast<TopicPictureCell>(
        cv.dequeueReusableCellWithReuseIdentifier(kPictureIdentifier, indexPath));
    cell->pictures()->setFrame({0, 0, kItemSide, kItemSide});
    const auto i = std::size_t(indexPath.item());
    // Any item past the pictures is the add item.
    if (i < m_imageArr.size()) {
        cell->pictures()->setImage(m_imageArr[i]);
        // Identifiers number pictures from 1.
        cell->setAccessibilityIdentifier("picture-" + std::to_string(i + 1));
    } else {
        cell->pictures()->setImage(platform::Image::named(kAddPictureName));
        cell->setAccessibilityIdentifier("add-picture");
    }
    return cell;
}

std::optional<platform::Size>
TextViewByLoadPictureCell::collectionView_layout_sizeForItemAtIndexPath(platform::CollectionView&,
                                                                        const platform::IndexPath&) {
    return platform::Size{kItemSide, kItemSide};
}

std::optional<platform::EdgeInsets>
TextViewByLoadPictureCell::collectionView_layout_insetForSectionAtIndex(platform::CollectionView&, int) {
    return platform::EdgeInsets{};
}

std::optional<double> TextViewByLoadPictureCell::collectionView_layout_minimumLineSpacingForSectionAtIndex(
    platform::CollectionView&, int) {
    return kLineSpacing;
}

std::optional<double>
TextViewByLoadPictureCell::collectionView_layout_minimumInteritemSpacingForSectionAtIndex(
    platform::CollectionView&, int) {
    return kItemSpacing;
}

void TextViewByLoadPictureCell::updatePictureView() {
    platform::Rect frame = m_pictureView->frame();
    // The strip grows to the rows the current count needs before it reloads.
    frame.height = rowsFor(m_imageArr.size(), isLargeDevice()).strip;
    m_pictureView->setFrame(frame);
    m_pictureView->reloadData();
    // Reports to the owner after every change in count.
    disposeCellHeight();
}

void TextViewByLoadPictureCell::disposeCellHeight() {
    double text = m_infoTextView ? m_infoTextView->frame().height : 0;
    double reported = rowsFor(m_imageArr.size(), isLargeDevice()).reported;
    // The count goes out before the height.
    if (m_getPictureCountBlock) m_getPictureCountBlock(std::int64_t(m_imageArr.size()));
    // Example: a 120-high text view and 5 pictures on another phone tell the owner 120 + 5 + 139 =
    // 264.
    if (m_didUpdateHeightBlock) m_didUpdateHeightBlock(text + 5 + reported);
}

// ---- adding ----

void TextViewByLoadPictureCell::collectionView_didSelectItemAtIndexPath(
    platform::CollectionView&, const platform::IndexPath& indexPath) {
    // A thumbnail opens the browser at its own index; the add item starts a pick.
    if (std::size_t(indexPath.item()) < m_imageArr.size())
        browse(indexPath.item());
    else
        addPictures();
}

void TextViewByLoadPictureCell::addPictures() {
    // The keyboard goes away first.
    KZQRule::resignFirstResponder();
    auto helper = CameraAlbumHelper::instanceSingleton();
    // Pictures still uploading for this cell take room too, so a pick can never go past the maximum.
    const int held = int(m_imageArr.size()) + pendingUploadCount();
    // Kept weakly so pendingUploadCount can ask the helper later without owning it.
    m_helper = helper;
    helper->setDelegateCameraAlbum(
        std::weak_ptr<CameraAlbumHelperDelegate>(platform::sharedFrom<TextViewByLoadPictureCell>(this)));
    helper->setSuperVC(superVC());
    // Tells the helper how many places are taken, pictures held and still uploading, so it offers
    // only the rest.
    helper->setCurrentImageCount(held);
    if (m_maxImageCount > 0) helper->setMaxImageCount(int(m_maxImageCount));
    helper->loadCameraAndAlbumByMoreImage();
}

void TextViewByLoadPictureCell::cameraAlbum_image_hash(CameraAlbumHelper&,
                                                       const std::shared_ptr<platform::Image>& image,
                                                       const std::optional<std::string>& hash) {
    // The two lists stay the same length and hold no empty entry; nothing goes past the maximum.
    if (!image || !hash || hash->empty()) {
        platform::debugLog("TextViewByLoadPictureCell: a picture without a hash is dropped");
        return;
    }
    if (int(m_imageArr.size()) >= maximum()) {
        platform::debugLog("TextViewByLoadPictureCell: a picture beyond the maximum is dropped");
        return;
    }
    // The picture goes in and the count and height are reported before the hash is appended, then
    // the hashes go out.
    getImageToShow(image);
    m_hashArr->push_back(*hash);
    // The shared list itself, so the owner sees later adds and deletes without another call.
    if (m_getImageHashsBlock) m_getImageHashsBlock(m_hashArr);
}

void TextViewByLoadPictureCell::getImageToShow(const std::shared_ptr<platform::Image>& image) {
    m_imageArr.push_back(image);
    updatePictureView();
}

// ---- browsing and deleting ----

void TextViewByLoadPictureCell::browse(int index) {
    SourceViews views;
    // Only items the strip returns as picture cells give a source view, and i stays below the item
    // count, so views can be shorter than pictures.
    for (int i = 0; i < int(m_imageArr.size()) && i < numberOfItems(); ++i)
        if (auto cell = std::dynamic_pointer_cast<TopicPictureCell>(
                m_pictureView->cellForItemAtIndexPath(platform::IndexPath::forItem(i, 0))))
            views.push_back(cell->pictures());
    BrowserPictures pictures(m_imageArr.begin(), m_imageArr.end());
    auto& launcher = KZQImageHelper::instanceSingleton();
    launcher.setDelegate(
        std::weak_ptr<KZQImageBrowserDelegate>(platform::sharedFrom<TextViewByLoadPictureCell>(this)));
    // The delete style is what lets the browser call didSelectedDeleteImage.
    launcher.loadImageBrowser(pictures, views, KZQImageBrowserShowAnimationStyleDelete, index, superVC());
}

void TextViewByLoadPictureCell::didSelectedDeleteImage(std::int64_t index) {
    removeimageForIndex(index);
}

void TextViewByLoadPictureCell::removeimageForIndex(std::int64_t index) {
    // An index outside either list is ignored, so both lists always lose the entry at the same
    // place or neither does.
    if (index < 0 || index >= std::int64_t(m_imageArr.size()) || index >= std::int64_t(m_hashArr->size()))
        return;
    m_hashArr->erase(m_hashArr->begin() + index);
    m_imageArr.erase(m_imageArr.begin() + index);
    if (m_getImageHashsBlock) m_getImageHashsBlock(m_hashArr);
    // Resizes the strip and reports the new count and height.
    updatePictureView();
}

} // namespace vuvar
