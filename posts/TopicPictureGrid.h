#pragma once
// The picture grid of an enquiry card and of a report's content row: square pictures four to a
// row (10 points apart and 10 in from both sides) in a collection view that does not scroll; a tap
// opens the full-screen photo browser over the host screen at that picture, growing out of it. The
// browser closes into the thumbnail of the picture it shows then.
//
// The grid is the collection view's data source and delegate; the row that shows it owns both.
#include "media/ImageModel.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ViewController.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace vuvar {

class TopicPictureGrid : public platform::CollectionViewDataSource,
                         public platform::CollectionViewDelegate,
                         public std::enable_shared_from_this<TopicPictureGrid> {
  public:
    static constexpr double kSpacing = 10;
    static constexpr std::size_t kPerRow = 4;
    static constexpr const char* kCellIdentifier = "TopicPictureCell";

    // Which address a grid picture shows: the thumbnail or the full picture.
    enum class Shows { thumbnail, fullPicture };

    static std::shared_ptr<TopicPictureGrid> create(double pictureSize, Shows shows);
    TopicPictureGrid(double pictureSize, Shows shows);

    // The collection view, made once.
    const std::shared_ptr<platform::CollectionView>& pictureView();
    double pictureSize() const { return m_pictureSize; }

    // The pictures shown; the caller sizes and reloads the view.
    void setPictures(std::vector<ImageModel> pictures) { m_pictures = std::move(pictures); }
    const std::vector<ImageModel>& pictures() const { return m_pictures; }
    // Held weakly: the screen owns the table that holds the row.
    void setSuperVC(const std::shared_ptr<platform::ViewController>& superVC) { m_superVC = superVC; }

    // Sizes the view (frame and height constraint) for the rows of `count` pictures, reloads and
    // shows it; hides it for none.
    void fitRows(std::size_t count);
    // ceil(count / 4) rows of `rowStep`, less the last row's gap.
    static double heightForRows(std::size_t count, double rowStep);

    // Opens the browser at the picture, over the host screen.
    void openPictureAtIndex(std::size_t index);

    int collectionView_numberOfItemsInSection(platform::CollectionView&, int) override;
    std::shared_ptr<platform::CollectionViewCell>
    collectionView_cellForItemAtIndexPath(platform::CollectionView&, const platform::IndexPath&) override;
    void collectionView_didSelectItemAtIndexPath(platform::CollectionView&,
                                                 const platform::IndexPath&) override;
    std::optional<platform::Size>
    collectionView_layout_sizeForItemAtIndexPath(platform::CollectionView&,
                                                 const platform::IndexPath&) override;
    std::optional<platform::EdgeInsets>
    collectionView_layout_insetForSectionAtIndex(platform::CollectionView&, int) override;
    std::optional<double> collectionView_layout_minimumLineSpacingForSectionAtIndex(platform::CollectionView&,
                                                                                    int) override;
    std::optional<double>
    collectionView_layout_minimumInteritemSpacingForSectionAtIndex(platform::CollectionView&, int) override;

  private:
    // The picture view of the grid's cell at the index, if it is made.
    std::shared_ptr<platform::View> thumbnailAt(std::size_t index) const;

    double m_pictureSize;
    Shows m_shows;
    std::vector<ImageModel> m_pictures;
    std::weak_ptr<platform::ViewController> m_superVC;
    std::shared_ptr<platform::CollectionView> m_pictureView;
};

} // namespace vuvar
