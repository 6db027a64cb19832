/*
 * A scrolling grid of cells. Counts and cells come from a data source; sizes, insets and spacings
 * come from a delegate, falling back to the flow layout's values. prepareLayout turns these into a
 * flat list of item frames and the content size. layoutSubviews keeps a cell for each item whose
 * frame meets the bounds, and sends cells that leave to a pool per reuse identifier, which
 * dequeueReusableCellWithReuseIdentifier draws from. Changing the data source, delegate or bounds
 * size only marks the frames stale, and queries rebuild them first through ensureLayout.
 */
#include "platform/ui/CollectionView.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Fitting is decided with a little tolerance, so that sizes worked out in fractions of a point
// (a third of a width, 0.1-point spacings) do not drop an item into the next line.
constexpr double kFitTolerance = 0.001;

} // namespace

std::shared_ptr<CollectionView> CollectionView::create(const Rect& frame,
                                                       std::shared_ptr<CollectionViewFlowLayout> layout) {
    return make<CollectionView>(frame, std::move(layout));
}

CollectionView::CollectionView(CreateKey key, const Rect& frame,
                               std::shared_ptr<CollectionViewFlowLayout> layout)
    : ScrollView(key, frame), m_layout(layout ? std::move(layout) : CollectionViewFlowLayout::create()) {}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> d) {
    m_dataSource = std::move(d);
    // Cells already shown stay until the next layoutSubviews recycles them.
    m_needsPrepare = true;
    setNeedsLayout();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> d) {
    m_delegate = d;
    // The scroll view gets the delegate through a temporary strong reference, so a delegate
    // already gone reaches it as empty.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(d.lock()));
    m_needsPrepare = true;
    setNeedsLayout();
}

void CollectionView::registerCellFactory(const std::string& identifier, CellFactory factory) {
    // Registering again under the same identifier replaces the factory.
    m_factories[identifier] = std::move(factory);
}

std::shared_ptr<CollectionViewCell>
CollectionView::dequeueReusableCellWithReuseIdentifier(const std::string& identifier,
                                                       const IndexPath& indexPath) {
    // Pooled cells are reused last in, first out, and reset with prepareForReuse. layoutCells sets
    // their frame later.
    auto pool = m_reusePool.find(identifier);
    if (pool != m_reusePool.end() && !pool->second.empty()) {
        auto cell = pool->second.back();
        pool->second.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    // A new cell starts at the item's frame. With no factory, or an empty one, a plain cell is
    // made. It is stamped with the identifier so that enqueue files it in the matching pool.
    Rect frame = frameForItemAtIndexPath(indexPath);
    auto factory = m_factories.find(identifier);
    auto cell = factory != m_factories.end() && factory->second ? factory->second(frame)
                                                                : CollectionViewCell::create(frame);
    if (cell) cell->m_reuseIdentifier = identifier;
    return cell;
}

// ---- data and geometry ----

void CollectionView::reloadData() {
    // Holds the view alive while data-source callbacks run, even if one of them drops the last
    // owner.
    auto keep = weak_from_this().lock();
    // Unlike the setters, reloading rebuilds the frames now. It also drops the selection and any
    // pending touch.
    recycleAll();
    m_selected.clear();
    m_touchedItem.reset();
    prepareLayout();
    setNeedsLayout();
}

void CollectionView::recycleAll() {
    // The map is moved out before the loop, so m_visibleCells is already empty while cells are
    // removed and pooled. clear() makes the moved-from map certainly empty.
    auto cells = std::move(m_visibleCells);
    m_visibleCells.clear();
    for (auto& [ip, cell] : cells) {
        cell->removeFromSuperview();
        enqueue(cell);
    }
}

void CollectionView::enqueue(const std::shared_ptr<CollectionViewCell>& cell) {
    // Pooled cells lose highlight and selection so that a reused cell shows neither.
    cell->setSelected(false);
    cell->setHighlighted(false);
    m_reusePool[cell->reuseIdentifier()].push_back(cell);
}

void CollectionView::ensureLayout() {
    if (m_needsPrepare) prepareLayout();
}

void CollectionView::boundsSizeDidChange(Size oldSize) {
    ScrollView::boundsSizeDidChange(oldSize);
    // A new size changes how many items fit on a line, so the frames are rebuilt on the next query
    // or layout.
    m_needsPrepare = true;
}

namespace {

// The gap between items as wide as the widest of [first, last) on a line filled with them: a
// lone line that is not full keeps the grid the full lines of the same items would have.
double fullLineGap(std::vector<Size>::const_iterator first, std::vector<Size>::const_iterator last,
                   double room, double itemSpacing, bool vertical) {
    // With room 110, items 30 wide and spacing 5, floor(115.001 / 35) = 3 items fit, so the gap is
    // (110 - 90) / 2 = 10. A lone line of two items then spaces them like a full line of three.
    double widest = 0;
    for (auto it = first; it != last; ++it)
        widest = std::max(widest, vertical ? it->width : it->height);
    // Guards the division below against a zero or negative divisor.
    if (widest + itemSpacing <= 0) return itemSpacing;
    const double fitting = std::floor((room + itemSpacing + kFitTolerance) / (widest + itemSpacing));
    // If fewer than two items fit, there is no gap to spread.
    if (!std::isfinite(fitting) || fitting < 2) return itemSpacing;
    return std::max(itemSpacing, (room - fitting * widest) / (fitting - 1));
}

} // namespace

void CollectionView::prepareLayout() {
    // Cleared before any callback, so a data source or delegate that asks for counts or frames
    // from inside does not run prepareLayout again; it sees the lists built so far.
    m_needsPrepare = false;
    m_items.clear();
    m_itemCounts.clear();
    auto ds = dataSource();
    auto dl = delegate();
    const auto& layout = *m_layout;
    const bool vertical = layout.scrollDirection == CollectionViewScrollDirection::vertical;
    // Along: the direction lines follow each other in; across: the direction items fill a line.
    auto along = [&](Size s) { return vertical ? s.height : s.width; };
    auto across = [&](Size s) { return vertical ? s.width : s.height; };
    const Size viewSize = bounds().size();
    double position = 0; // where the next section starts, along
    // Negative counts from the data source are treated as zero.
    int sections = ds ? std::max(0, ds->numberOfSectionsInCollectionView(*this)) : 0;
    for (int section = 0; section < sections; ++section) {
        int count = std::max(0, ds->collectionView_numberOfItemsInSection(*this, section));
        m_itemCounts.push_back(count);
        EdgeInsets inset = dl ? dl->collectionView_layout_insetForSectionAtIndex(*this, section)
                                    .value_or(layout.sectionInset)
                              : layout.sectionInset;
        double lineSpacing =
            dl ? dl->collectionView_layout_minimumLineSpacingForSectionAtIndex(*this, section)
                     .value_or(layout.minimumLineSpacing)
               : layout.minimumLineSpacing;
        double itemSpacing =
            dl ? dl->collectionView_layout_minimumInteritemSpacingForSectionAtIndex(*this, section)
                     .value_or(layout.minimumInteritemSpacing)
               : layout.minimumInteritemSpacing;
        const double leadAcross = vertical ? inset.left : inset.top;
        const double trailAcross = vertical ? inset.right : inset.bottom;
        // Room is the across extent a line may fill. For example, a vertical view 320 wide with
        // left and right insets of 10 has room 300.
        const double room = across(viewSize) - leadAcross - trailAcross;
        position += vertical ? inset.top : inset.left;

        std::vector<Size> sizes;
        sizes.reserve(std::size_t(count));
        for (int i = 0; i < count; ++i) {
            Size s =
                dl ? dl->collectionView_layout_sizeForItemAtIndexPath(*this, IndexPath::forItem(i, section))
                         .value_or(layout.itemSize)
                   : layout.itemSize;
            // Negative item sizes are clamped to zero.
            sizes.push_back({std::max(0.0, s.width), std::max(0.0, s.height)});
        }
        // Lines: [first, last) of the section's items.
        std::optional<double> previousGap;
        int first = 0;
        bool firstLine = true;
        // Greedy line breaking. The first item of a line is always placed, even when it is wider
        // than room.
        while (first < count) {
            double used = across(sizes[std::size_t(first)]);
            int last = first + 1;
            while (last < count &&
                   used + itemSpacing + across(sizes[std::size_t(last)]) <= room + kFitTolerance) {
                used += itemSpacing + across(sizes[std::size_t(last)]);
                ++last;
            }
            const int n = last - first;
            // Full means more items follow. A full line is justified: its spare room is spread
            // evenly over n - 1 gaps, so the two-item example gets a gap of (300 - 200) / 1 = 100.
            const bool full = last < count;
            double gap = itemSpacing;
            if (n > 1) {
                double itemsOnly = used - itemSpacing * (n - 1);
                if (full)
                    gap = (room - itemsOnly) / (n - 1);
                else if (previousGap)
                    gap = std::max(itemSpacing, std::min(*previousGap, (room - itemsOnly) / (n - 1)));
                else
                    gap =
                        fullLineGap(sizes.begin() + first, sizes.begin() + last, room, itemSpacing, vertical);
            }
            if (!firstLine) position += lineSpacing;
            double thickness = 0;
            double offset = leadAcross;
            for (int i = first; i < last; ++i) {
                Size s = sizes[std::size_t(i)];
                // The line is as thick as its thickest item along. All items in a line share its
                // leading edge.
                thickness = std::max(thickness, along(s));
                Rect frame = vertical ? Rect{offset, position, s.width, s.height}
                                      : Rect{position, offset, s.width, s.height};
                m_items.push_back({IndexPath::forItem(i, section), frame});
                offset += across(s) + gap;
            }
            // Single-item lines do not set the gap that a following last line reuses.
            if (n > 1) previousGap = gap;
            position += thickness;
            firstLine = false;
            first = last;
        }
        position += vertical ? inset.bottom : inset.right;
    }
    // The content matches the view across, so only the along direction scrolls.
    Size content = vertical ? Size{viewSize.width, position} : Size{position, viewSize.height};
    setContentSize(content);
}

int CollectionView::numberOfSections() {
    ensureLayout();
    return int(m_itemCounts.size());
}

int CollectionView::numberOfItemsInSection(int section) {
    ensureLayout();
    // Sections out of range report zero items.
    return section >= 0 && section < int(m_itemCounts.size()) ? m_itemCounts[std::size_t(section)] : 0;
}

Rect CollectionView::frameForItemAtIndexPath(const IndexPath& indexPath) {
    ensureLayout();
    // Linear search. An unknown index path gives an empty rect at the origin.
    for (const auto& item : m_items)
        if (item.indexPath == indexPath) return item.frame;
    return {};
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point point) {
    ensureLayout();
    // Returns the first item in layout order whose frame holds the point, or nothing in the gaps
    // between items.
    for (const auto& item : m_items)
        if (item.frame.contains(point)) return item.indexPath;
    return std::nullopt;
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() {
    // Lays out first, so the answer reflects pending data or size changes.
    layoutIfNeeded();
    std::vector<std::shared_ptr<CollectionViewCell>> cells;
    for (auto& [ip, cell] : m_visibleCells)
        cells.push_back(cell);
    return cells;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() {
    layoutIfNeeded();
    std::vector<IndexPath> paths;
    for (auto& [ip, cell] : m_visibleCells)
        paths.push_back(ip);
    return paths;
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath& indexPath) {
    layoutIfNeeded();
    auto it = m_visibleCells.find(indexPath);
    return it == m_visibleCells.end() ? nullptr : it->second;
}

// No layout pass here, and only cells currently shown are found.
std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell* cell) const {
    for (auto& [ip, c] : m_visibleCells)
        if (c.get() == cell) return ip;
    return std::nullopt;
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath& indexPath,
                                             CollectionViewScrollPosition position, bool animated) {
    Rect frame = frameForItemAtIndexPath(indexPath);
    // The all-zero rect that an unknown index path yields means there is nothing to scroll to.
    if (frame.isEmpty() && frame.x == 0 && frame.y == 0) return;
    Rect b = bounds();
    Point offset = b.origin();
    // Each position moves one axis and keeps the current offset on the other. centeredVertically
    // for an item at y 500, 100 high, in bounds 400 high gives 550 - 200 = 350.
    switch (position) {
    case CollectionViewScrollPosition::left:
        offset.x = frame.x;
        break;
    case CollectionViewScrollPosition::centeredHorizontally:
        offset.x = frame.x + frame.width / 2 - b.width / 2;
        break;
    case CollectionViewScrollPosition::right:
        offset.x = frame.maxX() - b.width;
        break;
    case CollectionViewScrollPosition::top:
        offset.y = frame.y;
        break;
    case CollectionViewScrollPosition::centeredVertically:
        offset.y = frame.y + frame.height / 2 - b.height / 2;
        break;
    case CollectionViewScrollPosition::bottom:
        offset.y = frame.maxY() - b.height;
        break;
    case CollectionViewScrollPosition::none:
        scrollRectToVisible(frame, animated);
        return;
    }
    Point lo = minimumContentOffset(), hi = maximumContentOffset();
    // Clamped to the scrollable range, so items near either end do not scroll past it.
    setContentOffset({std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)}, animated);
}

// ---- layout ----

void CollectionView::layoutSubviews() {
    // Layout can be triggered again from inside, by setContentSize, addSubview or cell callbacks;
    // the flag makes those calls return at once.
    if (m_layingOut) return;
    auto keep = weak_from_this().lock();
    m_layingOut = true;
    if (m_needsPrepare) {
        // Old index paths may no longer exist, so every cell goes back to the pool before the
        // frames are rebuilt.
        recycleAll();
        prepareLayout();
    }
    layoutCells();
    m_layingOut = false;
}

void CollectionView::layoutCells() {
    Rect visible = bounds();
    // Cells that left the view go back to the pool.
    for (auto it = m_visibleCells.begin(); it != m_visibleCells.end();) {
        Rect frame = frameForItemAtIndexPath(it->first);
        // frameForItemAtIndexPath cannot tell an unknown path from an item with an empty frame at
        // the origin, so the item list is searched to decide.
        bool known = std::any_of(m_items.begin(), m_items.end(),
                                 [&](const Item& i) { return i.indexPath == it->first; });
        if (known && frame.intersects(visible)) {
            ++it;
            continue;
        }
        auto cell = it->second;
        it = m_visibleCells.erase(it);
        cell->removeFromSuperview();
        enqueue(cell);
    }
    auto ds = dataSource();
    // Without a data source, cells that left are still pooled, but no new ones are made.
    if (!ds) return;
    auto dl = delegate();
    for (const auto& item : m_items) {
        // An item as large as the view or larger still counts as visible where it overlaps it.
        if (!item.frame.intersects(visible) &&
            !(item.frame.isEmpty() && visible.contains(item.frame.origin())))
            continue;
        auto existing = m_visibleCells.find(item.indexPath);
        if (existing != m_visibleCells.end()) {
            existing->second->setFrame(item.frame);
            continue;
        }
        auto cell = ds->collectionView_cellForItemAtIndexPath(*this, item.indexPath);
        // A null cell is skipped here and requested again on the next layout pass.
        if (!cell) continue;
        cell->setFrame(item.frame);
        // Selection is reapplied from m_selected, because enqueue cleared it on pooled cells.
        cell->setSelected(std::find(m_selected.begin(), m_selected.end(), item.indexPath) !=
                          m_selected.end());
        // Cells stand below the scroll view's own decorations (refresh controls come first).
        addSubview(cell);
        m_visibleCells[item.indexPath] = cell;
        if (dl) dl->collectionView_willDisplayCell_forItemAtIndexPath(*this, *cell, item.indexPath);
    }
}

// ---- selection ----

std::vector<IndexPath> CollectionView::indexPathsForSelectedItems() const {
    // Returns a copy in the order items were selected.
    return m_selected;
}

// The animated flag is ignored.
void CollectionView::deselectItemAtIndexPath(const IndexPath& indexPath, bool) {
    m_selected.erase(std::remove(m_selected.begin(), m_selected.end(), indexPath), m_selected.end());
    auto it = m_visibleCells.find(indexPath);
    if (it != m_visibleCells.end()) it->second->setSelected(false);
}

void CollectionView::touchesBegan(const std::vector<Touch>& touches) {
    m_touchedItem.reset();
    // The pending touch is cleared first, so a touch that hits no item or comes while selection is
    // off selects nothing on release.
    if (!m_allowsSelection || touches.empty()) return;
    auto ip = indexPathForItemAtPoint(touches.front().locationInView(this));
    if (!ip) return;
    m_touchedItem = ip;
    if (auto cell = cellForItemAtIndexPath(*ip)) cell->setHighlighted(true);
}

// Moving does not cancel; touchesEnded checks the item under the finger when the touch ends.
void CollectionView::touchesMoved(const std::vector<Touch>&) {}

void CollectionView::touchesEnded(const std::vector<Touch>& touches) {
    // Copied and reset before any callback, so touches begun from inside a delegate start clean.
    auto touched = m_touchedItem;
    m_touchedItem.reset();
    if (!touched) return;
    auto keep = weak_from_this().lock();
    if (auto cell = cellForItemAtIndexPath(*touched)) cell->setHighlighted(false);
    // Releasing over a different item, or over no item, ends without selecting.
    if (!touches.empty() && indexPathForItemAtPoint(touches.front().locationInView(this)) != touched) return;
    auto d = delegate();
    if (d && !d->collectionView_shouldSelectItemAtIndexPath(*this, *touched)) return;
    // The selection becomes this single item.
    m_selected = {*touched};
    if (auto cell = cellForItemAtIndexPath(*touched)) cell->setSelected(true);
    if (d) d->collectionView_didSelectItemAtIndexPath(*this, *touched);
}

void CollectionView::touchesCancelled(const std::vector<Touch>&) {
    // Cancelling only removes the highlight and drops the pending touch.
    if (m_touchedItem)
        if (auto cell = cellForItemAtIndexPath(*m_touchedItem)) cell->setHighlighted(false);
    m_touchedItem.reset();
}

} // namespace platform
