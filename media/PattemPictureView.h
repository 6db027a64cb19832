#pragma once
// The picture grid of a post: a non-scrolling block of square thumbnails (a lone picture larger,
// in its own proportions) that sizes itself from its pictures and opens the image browser at the
// tapped picture, which grows out of the tapped thumbnail.
//
// The items are all of one kind, decided by the first: image names (0; a name the app has no
// picture for is an address), pictures in memory (1) or picture models (2, whose thumbnail is
// shown). Two sizes hold for every grid of the run: the cell side (70 points) and the side of the
// square a lone picture fits in (200); setPictureSize changes both for all grids. The host sets
// the view's own frame and its screen; the grid only sizes its collection view.
#include "media/ImageModel.h"
#include "media/TopicPictureCell.h"
#include "platform/foundation/Lifetime.h"
#include "platform/gfx/Image.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace vuvar {

class PattemPictureView : public platform::View,
                          public platform::CollectionViewDataSource,
                          public platform::CollectionViewDelegate {
  public:
    // monostate stands for an item of none of the three kinds.
    using Item = std::variant<std::monostate, std::string, std::shared_ptr<platform::Image>, ImageModel>;
    enum Kind : int { kindName = 0, kindImage = 1, kindModel = 2 };

    static constexpr double kDefaultCellSide = 70;
    static constexpr double kDefaultSingleSide = 200;
    static constexpr double kLineSpacing = 2;
    static constexpr double kItemSpacing = 0.1;
    static constexpr const char* kReuseIdentifier = "identifier_picture";

    static std::shared_ptr<PattemPictureView> create();
    explicit PattemPictureView(platform::CreateKey);

    // Keeps the items; a non-empty list of a known kind also sets the kind, sizes the collection
    // view and reloads it.
    void setModelArr(std::vector<Item> items);
    const std::vector<Item>& modelArr() const { return m_modelArr; }
    // The size the grid needs for these items (hosts lay out and measure rows with it).
    static platform::Size getPictureViewSize(const std::vector<Item>& items);
    // Cell side x and lone-picture side 2x + 2, for every grid from now on.
    void setPictureSize(double x);
    // The same for every grid, before any grid exists (so row heights measured first agree).
    static void setPictureSizes(double x);
    double pictureSize() const { return m_pictureSize; }
    static double cellSide();
    static double singleSide();
    // Back to 70 and 200 (test fixtures).
    static void resetSizes();

    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    // The host screen the browser opens from; held weakly (the screen holds the grid).
    std::shared_ptr<platform::ViewController> superVC() const { return m_superVC.lock(); }
    void setSuperVC(const std::shared_ptr<platform::ViewController>& vc) { m_superVC = vc; }
    const std::shared_ptr<platform::CollectionView>& pictureCollectView() const {
        return m_pictureCollectView;
    }

    int collectionView_numberOfItemsInSection(platform::CollectionView&, int) override;
    std::shared_ptr<platform::CollectionViewCell>
    collectionView_cellForItemAtIndexPath(platform::CollectionView&, const platform::IndexPath&) override;
    std::optional<platform::Size>
    collectionView_layout_sizeForItemAtIndexPath(platform::CollectionView&,
                                                 const platform::IndexPath&) override;
    void collectionView_didSelectItemAtIndexPath(platform::CollectionView&,
                                                 const platform::IndexPath&) override;

  private:
    void buildGrid();

    int m_type = kindName;
    std::weak_ptr<platform::ViewController> m_superVC;
    double m_pictureSize = 0;
    std::vector<Item> m_modelArr;
    std::shared_ptr<platform::CollectionView> m_pictureCollectView;
};

} // namespace vuvar
