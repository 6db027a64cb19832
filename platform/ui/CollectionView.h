#pragma once
// A scroll view of items in sections, placed by a flow layout (CollectionViewFlowLayout.h).
// reloadData asks the data source for the counts and the delegate for every item's size, so the
// content size is known at once; the layout pass makes cells only for the items in view, each
// from the reuse pool of its identifier or, when that is empty, from the factory registered for
// it (with the item's frame). A tap on an item that no control inside it takes selects it and
// tells the delegate.
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewDelegate.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/ScrollView.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class CollectionViewScrollPosition {
    none,
    left,
    centeredHorizontally,
    right,
    top,
    centeredVertically,
    bottom
};

class CollectionView : public ScrollView {
  public:
    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>(const Rect& frame)>;

    static std::shared_ptr<CollectionView> create(const Rect& frame,
                                                  std::shared_ptr<CollectionViewFlowLayout> layout);
    CollectionView(CreateKey, const Rect& frame, std::shared_ptr<CollectionViewFlowLayout> layout);

    const std::shared_ptr<CollectionViewFlowLayout>& collectionViewLayout() const { return m_layout; }
    void setDataSource(std::weak_ptr<CollectionViewDataSource> d);
    std::shared_ptr<CollectionViewDataSource> dataSource() const { return m_dataSource.lock(); }
    // Also the scroll view delegate.
    void setDelegate(std::weak_ptr<CollectionViewDelegate> d);
    std::shared_ptr<CollectionViewDelegate> delegate() const { return m_delegate.lock(); }

    // Cells of a class: Cell::create(frame) makes them.
    template <class Cell> void registerClass(const std::string& identifier) {
        registerCellFactory(identifier, [](const Rect& frame) { return Cell::create(frame); });
    }
    void registerCellFactory(const std::string& identifier, CellFactory factory);
    // A cell for the item: from the pool (prepared for reuse), else new from the registered factory
    // with the item's frame (a plain cell when nothing is registered).
    std::shared_ptr<CollectionViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& identifier,
                                                                               const IndexPath& indexPath);

    // Asks the data source and the delegate again; the cells in view go back to the pool and the
    // next layout fills the view anew.
    void reloadData();
    int numberOfSections();
    int numberOfItemsInSection(int section);
    // Where the layout puts the item, in content coordinates (empty for an unknown item).
    Rect frameForItemAtIndexPath(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForItemAtPoint(Point point);
    // The cells on screen, after a layout of whatever needs it; in item order.
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleItems();
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell* cell) const;
    void scrollToItemAtIndexPath(const IndexPath& indexPath, CollectionViewScrollPosition position,
                                 bool animated);

    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool a) { m_allowsSelection = a; }
    bool delaysContentTouches() const { return m_delaysContentTouches; }
    void setDelaysContentTouches(bool d) { m_delaysContentTouches = d; }
    std::vector<IndexPath> indexPathsForSelectedItems() const;
    void deselectItemAtIndexPath(const IndexPath& indexPath, bool animated);

    void layoutSubviews() override;
    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;
    void touchesCancelled(const std::vector<Touch>& touches) override;

  protected:
    void boundsSizeDidChange(Size oldSize) override;

  private:
    struct Item {
        IndexPath indexPath;
        Rect frame;
    };
    // Works out every item's frame and the content size.
    void prepareLayout();
    void ensureLayout();
    void recycleAll();
    void enqueue(const std::shared_ptr<CollectionViewCell>& cell);
    void layoutCells();

    std::shared_ptr<CollectionViewFlowLayout> m_layout;
    std::weak_ptr<CollectionViewDataSource> m_dataSource;
    std::weak_ptr<CollectionViewDelegate> m_delegate;
    bool m_needsPrepare = true;
    std::vector<int> m_itemCounts;
    std::vector<Item> m_items; // section by section, item by item
    std::map<IndexPath, std::shared_ptr<CollectionViewCell>> m_visibleCells;
    std::map<std::string, std::vector<std::shared_ptr<CollectionViewCell>>> m_reusePool;
    std::map<std::string, CellFactory> m_factories;
    std::optional<IndexPath> m_touchedItem;
    std::vector<IndexPath> m_selected;
    bool m_allowsSelection = true;
    bool m_delaysContentTouches = true;
    bool m_layingOut = false;
};

} // namespace platform
