#pragma once
// Where a collection view gets its items, and what it asks and tells about them (the delegate is
// also its scroll view delegate and answers the flow layout's questions). Both are held weakly.
// A flow-layout answer of nullopt (the default) means "use the layout's own value".
#include "platform/gfx/Geometry.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollViewDelegate.h"

#include <memory>
#include <optional>

namespace platform {

class CollectionView;
class CollectionViewCell;

class CollectionViewDataSource {
  public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSectionsInCollectionView(CollectionView&) { return 1; }
    virtual int collectionView_numberOfItemsInSection(CollectionView&, int section) = 0;
    virtual std::shared_ptr<CollectionViewCell> collectionView_cellForItemAtIndexPath(CollectionView&,
                                                                                      const IndexPath&) = 0;
};

class CollectionViewDelegate : public ScrollViewDelegate {
  public:
    virtual bool collectionView_shouldSelectItemAtIndexPath(CollectionView&, const IndexPath&) {
        return true;
    }
    virtual void collectionView_didSelectItemAtIndexPath(CollectionView&, const IndexPath&) {}
    virtual void collectionView_willDisplayCell_forItemAtIndexPath(CollectionView&, CollectionViewCell&,
                                                                   const IndexPath&) {}

    // ---- the flow layout's questions ----
    virtual std::optional<Size> collectionView_layout_sizeForItemAtIndexPath(CollectionView&,
                                                                             const IndexPath&) {
        return std::nullopt;
    }
    virtual std::optional<EdgeInsets> collectionView_layout_insetForSectionAtIndex(CollectionView&, int) {
        return std::nullopt;
    }
    virtual std::optional<double> collectionView_layout_minimumLineSpacingForSectionAtIndex(CollectionView&,
                                                                                            int) {
        return std::nullopt;
    }
    virtual std::optional<double>
    collectionView_layout_minimumInteritemSpacingForSectionAtIndex(CollectionView&, int) {
        return std::nullopt;
    }
};

} // namespace platform
