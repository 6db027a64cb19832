#pragma once
// The flow layout of a collection view: items in lines, line after line, in the scroll direction.
//
// Vertical: items are placed from the left in rows; a row takes items while they fit the width
// (within the section insets) with at least the inter-item spacing between them; rows are
// `minimumLineSpacing` apart and as high as their tallest item. A row that had to end because the
// next item did not fit is justified (its items spread evenly across the width); the last row of
// a section keeps the spacing of the row above it, so a grid of equal items stays a grid; a row
// of one item stands at the left inset, even when the item is wider than the view. Horizontal is
// the same with columns from the top, which makes a paging row of pages for page-sized items.
#include "platform/gfx/Geometry.h"

#include <memory>

namespace platform {

enum class CollectionViewScrollDirection { vertical, horizontal };

class CollectionViewFlowLayout {
  public:
    static std::shared_ptr<CollectionViewFlowLayout> create() {
        return std::make_shared<CollectionViewFlowLayout>();
    }

    CollectionViewScrollDirection scrollDirection = CollectionViewScrollDirection::vertical;
    Size itemSize{50, 50};
    double minimumLineSpacing = 10;
    double minimumInteritemSpacing = 10;
    EdgeInsets sectionInset;
};

} // namespace platform
