#pragma once
// The grid of pictures a picker shows: square thumbnails four to a row, 2 points apart; a chosen
// picture wears a round accent badge with its place in the choice. Tapping a picture tells the
// owner (which decides what choosing means).
#include "platform/foundation/Lifetime.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class PickerGridViewController : public ViewController,
                                 public CollectionViewDataSource,
                                 public CollectionViewDelegate {
  public:
    using TapHandler = std::function<void(int index)>;
    static constexpr double kSpacing = 2;

    static std::shared_ptr<PickerGridViewController> create(std::vector<std::shared_ptr<Image>> thumbnails,
                                                            TapHandler onTap);
    PickerGridViewController(CreateKey, std::vector<std::shared_ptr<Image>> thumbnails, TapHandler onTap);

    // The place in the choice (1, 2 ...) of every picture, 0 for the ones not chosen.
    void setBadges(std::vector<int> badges);
    const std::shared_ptr<CollectionView>& collectionView() const { return m_collectionView; }

    void viewDidLoad() override;
    int collectionView_numberOfItemsInSection(CollectionView&, int) override;
    std::shared_ptr<CollectionViewCell> collectionView_cellForItemAtIndexPath(CollectionView&,
                                                                              const IndexPath&) override;
    std::optional<Size> collectionView_layout_sizeForItemAtIndexPath(CollectionView&,
                                                                     const IndexPath&) override;
    void collectionView_didSelectItemAtIndexPath(CollectionView&, const IndexPath&) override;

  private:
    std::vector<std::shared_ptr<Image>> m_thumbnails;
    std::vector<int> m_badges;
    TapHandler m_onTap;
    std::shared_ptr<CollectionView> m_collectionView;
};

} // namespace platform
