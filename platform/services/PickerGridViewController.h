#pragma once
// The grid of pictures a picker shows: square thumbnails four to a row, 2 points apart; a chosen
// picture wears a round accent badge with its place in the choice. Tapping a picture tells the
// owner (which decides what choosing means).
//
// The grid shows at once, its cells grey: the thumbnails of the cells on screen are made on a lane
// of the album's own (PictureLimits::concurrentAlbumDecodes at once), in the order the cells appear, and each
// takes its place when it comes. A cell that leaves the screen before its thumbnail was begun is not made
// then. The thumbnails made last are kept for cells that come back.
#include "platform/foundation/Lifetime.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ViewController.h"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform {

class PickerGridViewController : public ViewController,
                                 public CollectionViewDataSource,
                                 public CollectionViewDelegate {
  public:
    using TapHandler = std::function<void(int index)>;
    // Makes the thumbnail of the picture at an index; nullptr leaves its cell grey. Called on the
    // album's lane, several at once: it must be safe on any thread.
    using ThumbnailMaker = std::function<std::shared_ptr<Image>(int index)>;
    static constexpr double kSpacing = 2;
    // How many thumbnails are kept for cells that come back on screen (about 45 MB).
    static constexpr std::size_t kKeptThumbnails = 512;

    static std::shared_ptr<PickerGridViewController> create(int count, ThumbnailMaker makeThumbnail,
                                                            TapHandler onTap);
    PickerGridViewController(CreateKey, int count, ThumbnailMaker makeThumbnail, TapHandler onTap);

    // The place in the choice (1, 2 ...) of every picture, 0 for the ones not chosen.
    void setBadges(std::vector<int> badges);
    const std::shared_ptr<CollectionView>& collectionView() const { return m_collectionView; }
    // The thumbnail kept for the picture at an index; nullptr while none has been made.
    std::shared_ptr<Image> thumbnail(int index) const;
    // How many thumbnails are being made or waiting to be.
    std::size_t thumbnailsInProgress() const { return m_requests.size(); }

    void viewDidLoad() override;
    int collectionView_numberOfItemsInSection(CollectionView&, int) override;
    std::shared_ptr<CollectionViewCell> collectionView_cellForItemAtIndexPath(CollectionView&,
                                                                              const IndexPath&) override;
    std::optional<Size> collectionView_layout_sizeForItemAtIndexPath(CollectionView&,
                                                                     const IndexPath&) override;
    void collectionView_didSelectItemAtIndexPath(CollectionView&, const IndexPath&) override;

  private:
    // One thumbnail asked for: whether it is still wanted when the queue comes to it.
    struct Request {
        std::atomic<bool> wanted{true};
    };
    void requestThumbnail(int index);
    void startRequest(int index);
    void thumbnailArrived(int index, std::shared_ptr<Request> request, std::shared_ptr<Image> thumbnail,
                          bool made);

    int m_count;
    std::shared_ptr<const ThumbnailMaker> m_makeThumbnail;
    std::vector<int> m_badges;
    TapHandler m_onTap;
    std::shared_ptr<CollectionView> m_collectionView;
    std::unordered_map<int, std::shared_ptr<Request>> m_requests;
    // Made thumbnails (nullptr for a picture that gave none), the oldest first in m_madeOrder.
    std::unordered_map<int, std::shared_ptr<Image>> m_made;
    std::deque<int> m_madeOrder;
};

} // namespace platform
