/*
 * Shows a topic's pictures as a non-scrolling grid of square thumbnails and opens the full
 * pictures in a photo browser on a tap. The collection view is made lazily on the first
 * pictureView call, which gives it weak pointers to this grid as data source and delegate. Because
 * that uses shared_from_this, the grid must already be owned by a shared_ptr, as create does.
 * fitRows sizes, reloads and shows the grid for a count, and each cell loads the thumbnail or the
 * full URL by shows.
 */
#include "posts/TopicPictureGrid.h"

#include "media/TopicPictureCell.h"
#include "platform/ui/LayoutConstraints.h"
#include "platform/ui/PhotoBrowser.h"
#include "uikit/PictureSaving.h"
#include "uikit/UIImageViewCommon.h"

#include <cmath>

namespace vuvar {

std::shared_ptr<TopicPictureGrid> TopicPictureGrid::create(double pictureSize, Shows shows) {
    return std::make_shared<TopicPictureGrid>(pictureSize, shows);
}

TopicPictureGrid::TopicPictureGrid(double pictureSize, Shows shows)
    : m_pictureSize(pictureSize), m_shows(shows) {}

const std::shared_ptr<platform::CollectionView>& TopicPictureGrid::pictureView() {
    // Later calls return the same view, so setup and registration happen once.
    if (m_pictureView) return m_pictureView;
    m_pictureView = platform::CollectionView::create({}, platform::CollectionViewFlowLayout::create());
    m_pictureView->setScrollEnabled(false);
    m_pictureView->setBackgroundColor(platform::Color::clear());
    m_pictureView->registerClass<TopicPictureCell>(kCellIdentifier);
    auto self = shared_from_this();
    m_pictureView->setDataSource(std::weak_ptr<platform::CollectionViewDataSource>(self));
    m_pictureView->setDelegate(std::weak_ptr<platform::CollectionViewDelegate>(self));
    return m_pictureView;
}

double TopicPictureGrid::heightForRows(std::size_t count, double rowStep) {
    // Rows are the count divided by kPerRow, rounded up. Example: a count one above kPerRow takes
    // 2 rows, 2 × rowStep, less one spacing.
    const double rows = std::ceil(static_cast<float>(count) / static_cast<float>(kPerRow));
    // rowStep already includes a spacing under each row; the last row needs none.
    return rows * rowStep - kSpacing;
}

void TopicPictureGrid::fitRows(std::size_t count) {
    const auto& grid = pictureView();
    // At zero the grid is only hidden; its frame keeps its last height.
    if (count == 0) {
        grid->setHidden(true);
        return;
    }
    const double height = heightForRows(count, m_pictureSize + kSpacing);
    platform::Rect frame = grid->frame();
    frame.height = height;
    grid->setFrame(frame);
    // The height is set on both the frame and the constraint, so the grid has it whichever of the
    // two positions it.
    grid->constraints().height(height);
    grid->reloadData();
    grid->setHidden(false);
}

int TopicPictureGrid::collectionView_numberOfItemsInSection(platform::CollectionView&, int) {
    return static_cast<int>(m_pictures.size());
}

std::shared_ptr<platform::CollectionViewCell>
TopicPictureGrid::collectionView_cellForItemAtIndexPath(platform::CollectionView& view,
                                                        const platform::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<TopicPictureCell>(
        view.dequeueReusableCellWithReuseIdentifier(kCellIdentifier, indexPath));
    const auto index = static_cast<std::size_t>(indexPath.row);
    // A cell of another type or an index past the pictures is returned as dequeued, unfilled.
    if (!cell || index >= m_pictures.size()) return cell;
    cell->pictures()->setFrame({0, 0, m_pictureSize, m_pictureSize});
    const ImageModel& picture = m_pictures[index];
    // Thumbnail mode loads tempUrl, otherwise imageUrl; a missing URL is passed as an empty
    // string.
    const auto& url = m_shows == Shows::thumbnail ? picture.tempUrl : picture.imageUrl;
    UIImageViewCommon::loadImageWithUrl(*cell->pictures(), url.value_or(""));
    return cell;
}

void TopicPictureGrid::collectionView_didSelectItemAtIndexPath(platform::CollectionView&,
                                                               const platform::IndexPath& indexPath) {
    openPictureAtIndex(static_cast<std::size_t>(indexPath.row));
}

void TopicPictureGrid::openPictureAtIndex(std::size_t index) {
    auto owner = m_superVC.lock();
    // Without the owner screen or with an index past the pictures, the tap does nothing.
    if (!owner || index >= m_pictures.size()) return;
    // The browser's items: the full pictures, numbered from 1, each growing out of and going back
    // into its own thumbnail in the grid.
    std::vector<platform::BrowserPhoto> photos;
    for (std::size_t k = 0; k < m_pictures.size(); ++k)
        photos.push_back({static_cast<int>(k + 1), m_pictures[k].imageUrl.value_or(""), thumbnailAt(k)});
    auto browser = platform::PhotoBrowser::create(std::move(photos), static_cast<int>(index));
    browser->setSaver(savePictureToAlbum);
    browser->setStyle(platform::PhotoBrowserStyle::zoom);
    // Viewing only: the browser saves pictures to the album and zooms, but offers no delete.
    browser->setDeleteMode(false);
    browser->setLoader([](platform::ImageView& view, const std::string& url) {
        UIImageViewCommon::loadImageWithUrl(view, url);
    });
    browser->showOver(*owner);
}

std::shared_ptr<platform::View> TopicPictureGrid::thumbnailAt(std::size_t index) const {
    // Before pictureView has made the grid there is no thumbnail to return.
    if (!m_pictureView) return nullptr;
    auto cell = std::dynamic_pointer_cast<TopicPictureCell>(
        m_pictureView->cellForItemAtIndexPath({0, static_cast<int>(index)}));
    return cell ? cell->pictures() : nullptr;
}

std::optional<platform::Size>
TopicPictureGrid::collectionView_layout_sizeForItemAtIndexPath(platform::CollectionView&,
                                                               const platform::IndexPath&) {
    return platform::Size{m_pictureSize, m_pictureSize};
}

std::optional<platform::EdgeInsets>
TopicPictureGrid::collectionView_layout_insetForSectionAtIndex(platform::CollectionView&, int) {
    // Spacing on the two sides only, so heightForRows needs no top or bottom inset.
    return platform::EdgeInsets{0, kSpacing, 0, kSpacing};
}

std::optional<double>
TopicPictureGrid::collectionView_layout_minimumLineSpacingForSectionAtIndex(platform::CollectionView&, int) {
    return kSpacing;
}

std::optional<double>
TopicPictureGrid::collectionView_layout_minimumInteritemSpacingForSectionAtIndex(platform::CollectionView&,
                                                                                 int) {
    return kSpacing;
}

} // namespace vuvar
