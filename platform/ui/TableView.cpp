/*
 * Lays out and scrolls a sectioned list of rows whose counts, heights, titles and cells come from
 * a data source and a delegate, both held weakly. rebuildGeometry turns their answers into
 * per-section offsets that every rect and hit-test query reads. layoutSubviews then shows only the
 * rows and section titles meeting the bounds, recycling the cells that scroll off through a pool
 * keyed by reuse identifier. Touches on a row drive highlight and selection. Gesture recognisers
 * add a left swipe that slides a row aside to reveal a delete button, and a long press that shows
 * an edit menu. Setters that change geometry only set m_needsReload, so the rebuild waits for the
 * next layout or query.
 */
#include "platform/ui/TableView.h"

#include "platform/foundation/Lifetime.h"
#include "platform/foundation/Log.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace platform {

namespace {

// Section title heights used when neither the delegate nor the table's fixed header and footer
// heights give one; defaultHeaderHeight and defaultFooterHeight choose among them by style and by
// whether a title is set.
constexpr double kPlainTitleHeight = 22;
constexpr double kGroupedTitleHeight = 38;
constexpr double kGroupedGap = 18;
constexpr double kGroupedFirstHeader = 35;
const Color kDeleteColor = Color::fromHex(0xFF3B30);
constexpr double kDeleteFontSize = 15;

// A height the table can use: automaticDimension (negative), NaN and infinity are not.
bool usable(double h) {
    // NaN fails the comparison, so it is rejected along with negative values and infinity.
    return h >= 0 && std::isfinite(h);
}

// The look of a section title when the delegate gives no view. Grouped titles sit near the rows
// they belong to.
class SectionTitleView : public View {
  public:
    // Plain titles get a filled background and the full height; grouped ones stay transparent over
    // the table's grouped background colour.
    SectionTitleView(CreateKey key, const std::string& title, TableViewStyle style, bool header)
        : View(key), m_style(style), m_header(header) {
        m_label = Label::create();
        m_label->setText(title);
        m_label->setFont(Font::system(style == TableViewStyle::plain ? 14 : 13));
        m_label->setTextColor(style == TableViewStyle::plain ? Color::fromHex(0x333333)
                                                             : Color{0.43, 0.43, 0.45, 1});
        if (style == TableViewStyle::plain) setBackgroundColor(Color{0.97, 0.97, 0.97, 1});
        addSubview(m_label);
    }
    void layoutSubviews() override {
        Rect b = bounds();
        // A grouped label is at most 22 high and hugs the rows: for a 38-high grouped header, h =
        // 22 and y = 38 - 22 - 6 = 10, leaving a 6-point gap above the first row; a footer's label
        // sits 6 below the last row instead.
        double h = m_style == TableViewStyle::plain ? b.height : std::min(b.height, 22.0);
        double y = m_style == TableViewStyle::plain ? 0 : (m_header ? b.height - h - 6 : 6);
        // Inset 15 on each side, clamped so a very narrow view gets a zero-width label rather than
        // a negative one.
        m_label->setFrame({15, std::max(0.0, y), std::max(0.0, b.width - 30), h});
    }

  private:
    std::shared_ptr<Label> m_label;
    TableViewStyle m_style;
    bool m_header;
};

std::shared_ptr<View> titleView(const std::string& title, TableViewStyle style, bool header) {
    return platform::make<SectionTitleView>(title, style, header);
}

} // namespace

// With no rows the section is just its header and footer. Example: header 22, rows of 44 and 44,
// footer 0 give rowY [22, 66] and a height of 66 + 44 + 0 = 110.
double TableView::Section::height() const {
    // Row positions count from the section's top, past its header.
    double end = rowY.empty() ? headerHeight : rowY.back() + rowHeight.back();
    return end + footerHeight;
}

std::shared_ptr<TableView> TableView::create(const Rect& frame, TableViewStyle style) {
    return platform::make<TableView>(frame, style);
}

TableView::TableView(CreateKey key, const Rect& frame, TableViewStyle style)
    : ScrollView(key, frame), m_style(style) {
    // Bounces even when the content is shorter than the view.
    setAlwaysBounceVertical(true);
    setBackgroundColor(style == TableViewStyle::grouped ? Color{0.937, 0.937, 0.957, 1} : Color::white());
    addRowGestures();
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> d) {
    m_dataSource = std::move(d);
    m_needsReload = true;
    setNeedsLayout();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> d) {
    m_delegate = d;
    // The same object also serves as the scroll view's delegate; locking only builds the weak
    // pointer of the base type and keeps no strong reference.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(d.lock()));
    m_needsReload = true;
    setNeedsLayout();
}

// A new height only marks the geometry stale; visible cells are rebuilt on the next layout.
void TableView::setRowHeight(double h) {
    m_rowHeight = h;
    m_needsReload = true;
    setNeedsLayout();
}

void TableView::setSectionHeaderHeight(double h) {
    m_sectionHeaderHeight = h;
    m_needsReload = true;
    setNeedsLayout();
}

void TableView::setSectionFooterHeight(double h) {
    m_sectionFooterHeight = h;
    m_needsReload = true;
    setNeedsLayout();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle s) {
    m_separatorStyle = s;
    for (auto& [ip, cell] : m_visibleCells)
        cell->setSeparator(s != TableViewCellSeparatorStyle::none, m_separatorColor);
}

void TableView::setSeparatorColor(Color c) {
    m_separatorColor = c;
    for (auto& [ip, cell] : m_visibleCells)
        cell->setSeparator(m_separatorStyle != TableViewCellSeparatorStyle::none, c);
}

void TableView::setSeparatorInset(EdgeInsets e) {
    m_separatorInset = e;
    // Until an inset is set here, cells keep their own separator inset; afterwards each new cell
    // gets this one in layoutCells.
    m_separatorInsetSet = true;
    for (auto& [ip, cell] : m_visibleCells)
        cell->setSeparatorInset(e);
}

// The header's height comes from its own frame at rebuild time; the table sets only its origin and
// width, so a caller resizing it later must reset the view or reload.
void TableView::setTableHeaderView(std::shared_ptr<View> v) {
    if (m_tableHeaderView) m_tableHeaderView->removeFromSuperview();
    m_tableHeaderView = std::move(v);
    if (m_tableHeaderView) addSubview(m_tableHeaderView);
    m_needsReload = true;
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> v) {
    if (m_tableFooterView) m_tableFooterView->removeFromSuperview();
    m_tableFooterView = std::move(v);
    if (m_tableFooterView) addSubview(m_tableFooterView);
    m_needsReload = true;
    setNeedsLayout();
}

void TableView::setBackgroundView(std::shared_ptr<View> v) {
    if (m_backgroundView) m_backgroundView->removeFromSuperview();
    m_backgroundView = std::move(v);
    // Kept at index 0 so cells, inserted at index 1, stay above it.
    if (m_backgroundView) insertSubview(m_backgroundView, 0);
    setNeedsLayout();
}

void TableView::setEditing(bool editing, bool) {
    m_editing = editing;
    // Entering or leaving editing closes any open delete button; while editing, swipeShouldBegin
    // refuses new swipes.
    hideDeleteConfirmation();
}

// ---- data ----

void TableView::reloadData() {
    // Holds a strong reference so the table outlives delegate callbacks that might drop its last
    // owner.
    auto keep = weak_from_this().lock();
    hideDeleteConfirmation();
    // Visible cells go back to the pool first so the data source can dequeue them while the rows
    // are rebuilt; the selection is dropped because old paths may no longer exist.
    removeAllVisible();
    m_selected.reset();
    m_touchedRow.reset();
    rebuildGeometry();
    setNeedsLayout();
}

void TableView::removeAllVisible() {
    // The moved-from map is in an unspecified state, so it is cleared explicitly before any
    // delegate callback can look at it.
    auto cells = std::move(m_visibleCells);
    m_visibleCells.clear();
    auto d = delegate();
    for (auto& [ip, cell] : cells) {
        cell->removeFromSuperview();
        enqueue(cell);
        if (d) d->tableView_didEndDisplayingCell_forRowAtIndexPath(*this, *cell, ip);
    }
    // Section title views are not pooled; they are simply detached and made again when next shown.
    for (auto& [key, view] : m_visibleSupplementaries)
        view->removeFromSuperview();
    m_visibleSupplementaries.clear();
}

double TableView::sectionsTop() const {
    return m_tableHeaderView ? m_tableHeaderView->frame().height : 0;
}

double TableView::defaultHeaderHeight(const Section& s, bool first) const {
    // A fixed height of zero or more set on the table wins; a negative one falls through to the
    // style defaults.
    if (m_sectionHeaderHeight >= 0) return m_sectionHeaderHeight;
    if (m_style == TableViewStyle::plain) return s.headerTitle.empty() ? 0 : kPlainTitleHeight;
    if (!s.headerTitle.empty()) return kGroupedTitleHeight;
    // A grouped section without a title still gets a gap: 35 above the first section, 18 above
    // later ones.
    return first ? kGroupedFirstHeader : kGroupedGap;
}

double TableView::defaultFooterHeight(const Section& s, bool) const {
    if (m_sectionFooterHeight >= 0) return m_sectionFooterHeight;
    if (m_style == TableViewStyle::plain) return s.footerTitle.empty() ? 0 : kPlainTitleHeight;
    return s.footerTitle.empty() ? kGroupedGap : kGroupedTitleHeight;
}

void TableView::rebuildGeometry() {
    m_needsReload = false;
    m_sections.clear();
    auto ds = dataSource();
    auto dl = delegate();
    // A negative count from the data source is treated as no sections, and so is a missing data
    // source.
    int count = ds ? std::max(0, ds->numberOfSectionsInTableView(*this)) : 0;
    double y = sectionsTop();
    for (int s = 0; s < count; ++s) {
        Section sec;
        sec.y = y;
        sec.headerTitle = ds->tableView_titleForHeaderInSection(*this, s);
        sec.footerTitle = ds->tableView_titleForFooterInSection(*this, s);
        // The delegate's height is used only when usable; otherwise the title-based default
        // applies.
        double h = dl ? dl->tableView_heightForHeaderInSection(*this, s) : automaticDimension;
        sec.headerHeight = usable(h) ? h : defaultHeaderHeight(sec, s == 0);
        int rows = std::max(0, ds->tableView_numberOfRowsInSection(*this, s));
        // Row offsets start below the header, relative to the section's top.
        double rowY = sec.headerHeight;
        sec.rowY.reserve(std::size_t(rows));
        sec.rowHeight.reserve(std::size_t(rows));
        for (int r = 0; r < rows; ++r) {
            double rh = dl ? dl->tableView_heightForRowAtIndexPath(*this, {s, r}) : automaticDimension;
            // Rows without a usable delegate height get the table's row height.
            if (!usable(rh)) rh = m_rowHeight;
            sec.rowY.push_back(rowY);
            sec.rowHeight.push_back(rh);
            rowY += rh;
        }
        double f = dl ? dl->tableView_heightForFooterInSection(*this, s) : automaticDimension;
        sec.footerHeight = usable(f) ? f : defaultFooterHeight(sec, s == 0);
        // Sections are stacked directly, so each section's y is the previous one's y plus its
        // height.
        y += sec.height();
        m_sections.push_back(std::move(sec));
    }
    double footer = m_tableFooterView ? m_tableFooterView->frame().height : 0;
    // Content height also covers the table footer view below the last section.
    setContentSize({bounds().width, y + footer});
}

const std::vector<TableView::Section>& TableView::sections() const {
    // Queries rebuild stale geometry on demand, so counts and rects reflect new data before the
    // next layout pass.
    if (m_needsReload) const_cast<TableView*>(this)->rebuildGeometry();
    return m_sections;
}

int TableView::numberOfSections() const {
    return int(sections().size());
}

int TableView::numberOfRowsInSection(int section) const {
    const auto& s = sections();
    // Out-of-range sections report zero rows rather than failing.
    return section >= 0 && section < int(s.size()) ? int(s[std::size_t(section)].rowY.size()) : 0;
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& ip) const {
    const auto& s = sections();
    if (ip.section < 0 || ip.section >= int(s.size())) return {};
    const auto& sec = s[std::size_t(ip.section)];
    if (ip.row < 0 || ip.row >= int(sec.rowY.size())) return {};
    // Rows always span the full table width; an invalid path gives an empty rect, which
    // scrollToRowAtIndexPath relies on.
    return {0, sec.y + sec.rowY[std::size_t(ip.row)], bounds().width, sec.rowHeight[std::size_t(ip.row)]};
}

Rect TableView::rectForSection(int section) const {
    const auto& s = sections();
    if (section < 0 || section >= int(s.size())) return {};
    return {0, s[std::size_t(section)].y, bounds().width, s[std::size_t(section)].height()};
}

Rect TableView::rectForHeaderInSection(int section) const {
    const auto& s = sections();
    if (section < 0 || section >= int(s.size())) return {};
    return {0, s[std::size_t(section)].y, bounds().width, s[std::size_t(section)].headerHeight};
}

Rect TableView::rectForFooterInSection(int section) const {
    const auto& s = sections();
    if (section < 0 || section >= int(s.size())) return {};
    const auto& sec = s[std::size_t(section)];
    return {0, sec.y + sec.height() - sec.footerHeight, bounds().width, sec.footerHeight};
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) const {
    const auto& s = sections();
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto& sec = s[i];
        // Only the section whose vertical range contains the point is searched; at most one can.
        if (p.y < sec.y || p.y >= sec.y + sec.height()) continue;
        double local = p.y - sec.y;
        // upper_bound finds the first row starting below the point, so the row before it is the
        // only candidate. With rowY [22, 66] and heights 44: local 70 gives row 1; local 10 lands
        // in the header and gives none; local 115 is past row 1's end, in the footer, and gives
        // none.
        auto it = std::upper_bound(sec.rowY.begin(), sec.rowY.end(), local);
        if (it == sec.rowY.begin()) return std::nullopt;
        std::size_t row = std::size_t(it - sec.rowY.begin()) - 1;
        // A zero-height row never matches, since nothing is below its own start plus zero.
        if (local < sec.rowY[row] + sec.rowHeight[row]) return IndexPath{int(i), int(row)};
        return std::nullopt;
    }
    return std::nullopt;
}

// Only rows currently on screen have a cell; off-screen rows give nullptr even when valid.
std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& ip) const {
    auto it = m_visibleCells.find(ip);
    return it == m_visibleCells.end() ? nullptr : it->second;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const {
    for (auto& [ip, c] : m_visibleCells)
        if (c.get() == cell) return ip;
    return std::nullopt;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
    std::vector<std::shared_ptr<TableViewCell>> cells;
    for (auto& [ip, c] : m_visibleCells)
        cells.push_back(c);
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
    std::vector<IndexPath> paths;
    for (auto& [ip, c] : m_visibleCells)
        paths.push_back(ip);
    return paths;
}

std::shared_ptr<View> TableView::headerViewForSection(int section) const {
    auto it = m_visibleSupplementaries.find({section, true});
    return it == m_visibleSupplementaries.end() ? nullptr : it->second;
}

// ---- reuse ----

void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell) {
    // Cells without a reuse identifier are not pooled.
    if (cell->reuseIdentifier().empty()) return;
    // Selection and highlight are cleared so a reused cell does not carry them to another row.
    cell->setSelected(false);
    cell->setHighlighted(false);
    m_reusePool[cell->reuseIdentifier()].push_back(cell);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto it = m_reusePool.find(identifier);
    if (it == m_reusePool.end() || it->second.empty()) return nullptr;
    // The most recently pooled cell is handed out first, after prepareForReuse.
    auto cell = it->second.back();
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

std::shared_ptr<TableViewCell>
TableView::dequeueReusableCellWithIdentifier_forIndexPath(const std::string& identifier, const IndexPath&) {
    // Tries the pool first, then a factory registered for the identifier, then a default-style
    // cell with that identifier.
    if (auto cell = dequeueReusableCellWithIdentifier(identifier)) return cell;
    auto it = m_factories.find(identifier);
    if (it != m_factories.end() && it->second) return it->second(identifier);
    return TableViewCell::create(TableViewCellStyle::defaultStyle, identifier);
}

void TableView::registerCellFactory(const std::string& identifier, CellFactory factory) {
    // Registering again replaces the earlier factory for that identifier.
    m_factories[identifier] = std::move(factory);
}

// ---- layout ----

void TableView::layoutSubviews() {
    auto keep = weak_from_this().lock();
    // Stale geometry is rebuilt here together with dropping every visible cell, so no cell keeps a
    // path from the old data.
    if (m_needsReload) {
        hideDeleteConfirmation();
        removeAllVisible();
        rebuildGeometry();
    }
    Rect b = bounds();
    // Keeps content exactly as wide as the table, so no horizontal scrolling occurs.
    if (contentSize().width != b.width) setContentSize({b.width, contentSize().height});
    // The background view follows the bounds, staying behind whatever part of the content is
    // visible.
    if (m_backgroundView) m_backgroundView->setFrame(b);
    if (m_tableHeaderView) {
        Rect f = m_tableHeaderView->frame();
        m_tableHeaderView->setFrame({0, 0, b.width, f.height});
    }
    if (m_tableFooterView) {
        Rect f = m_tableFooterView->frame();
        // The table footer sits right after the last section, or right after the table header when
        // there are no sections.
        double y = m_sections.empty() ? sectionsTop() : m_sections.back().y + m_sections.back().height();
        m_tableFooterView->setFrame({0, y, b.width, f.height});
    }
    // Bounds serve as the visible part of the content; rows go first so section titles can be
    // brought in front of them.
    layoutCells(b);
    layoutSupplementaries(b);
}

void TableView::layoutCells(const Rect& visible) {
    std::set<IndexPath> needed;
    for (std::size_t s = 0; s < m_sections.size(); ++s) {
        const auto& sec = m_sections[s];
        // Sections entirely above or below the visible part are skipped.
        if (sec.y >= visible.maxY() || sec.y + sec.height() <= visible.y) continue;
        double local = visible.y - sec.y;
        auto it = std::upper_bound(sec.rowY.begin(), sec.rowY.end(), local);
        // Starts from the row under the visible top; when that top is inside the header, from row
        // 0.
        std::size_t row = it == sec.rowY.begin() ? 0 : std::size_t(it - sec.rowY.begin()) - 1;
        for (; row < sec.rowY.size(); ++row) {
            double top = sec.y + sec.rowY[row];
            if (top >= visible.maxY()) break;
            // Zero-height rows never get a cell.
            if (top + sec.rowHeight[row] > visible.y && sec.rowHeight[row] > 0)
                needed.insert({int(s), int(row)});
        }
    }
    auto d = delegate();
    // Cells that left view are recycled before new ones are asked for, so the data source's
    // dequeue can hand them straight back.
    for (auto it = m_visibleCells.begin(); it != m_visibleCells.end();) {
        if (needed.count(it->first)) {
            ++it;
            continue;
        }
        auto cell = it->second;
        IndexPath ip = it->first;
        it = m_visibleCells.erase(it);
        cell->removeFromSuperview();
        enqueue(cell);
        if (d) d->tableView_didEndDisplayingCell_forRowAtIndexPath(*this, *cell, ip);
    }
    auto ds = dataSource();
    for (const IndexPath& ip : needed) {
        Rect r = rectForRowAtIndexPath(ip);
        // A cell already showing is only moved to its row's rect, which also undoes any swipe
        // offset until the end of this method.
        if (auto existing = cellForRowAtIndexPath(ip)) {
            existing->setFrame(r);
            continue;
        }
        std::shared_ptr<TableViewCell> cell = ds ? ds->tableView_cellForRowAtIndexPath(*this, ip) : nullptr;
        // A missing cell is replaced by an empty one so the row still draws and the layout stays
        // consistent.
        if (!cell) {
            debugLog("TableView: the data source gave no cell for a row; showing an empty one");
            cell = TableViewCell::create();
        }
        cell->setFrame(r);
        cell->setSeparator(m_separatorStyle != TableViewCellSeparatorStyle::none, m_separatorColor);
        if (m_separatorInsetSet) cell->setSeparatorInset(m_separatorInset);
        // A reused cell gets the table's selection state for its new row.
        cell->setSelected(m_selected == ip);
        // Above the background view when there is one, but below section titles, which are brought
        // to the front.
        insertSubview(cell, m_backgroundView ? 1 : 0);
        m_visibleCells[ip] = cell;
        if (d) d->tableView_willDisplayCell_forRowAtIndexPath(*this, *cell, ip);
    }
    // Reapplies the swiped row's offset and the delete button, since the frame step above reset
    // that cell.
    if (m_swipedRow) applySwipeOffset();
}

std::shared_ptr<View> TableView::makeSupplementary(int section, bool header) {
    auto d = delegate();
    std::shared_ptr<View> view;
    if (d)
        view = header ? d->tableView_viewForHeaderInSection(*this, section)
                      : d->tableView_viewForFooterInSection(*this, section);
    // A view from the delegate wins; otherwise a default view is built from the title, and an
    // empty title means nothing is shown.
    if (view) return view;
    const auto& sec = m_sections[std::size_t(section)];
    const std::string& title = header ? sec.headerTitle : sec.footerTitle;
    if (title.empty()) return nullptr;
    return titleView(title, m_style, header);
}

void TableView::layoutSupplementaries(const Rect& visible) {
    std::set<std::pair<int, bool>> shown;
    // Pinned headers stop under the top content inset, not under the view's top edge.
    double pinTop = visible.y + contentInset().top;
    for (std::size_t s = 0; s < m_sections.size(); ++s) {
        const auto& sec = m_sections[s];
        for (bool header : {true, false}) {
            double h = header ? sec.headerHeight : sec.footerHeight;
            if (h <= 0) continue;
            double y = header ? sec.y : sec.y + sec.height() - h;
            // A plain table keeps the current section's header at the top while its rows pass.
            if (header && m_style == TableViewStyle::plain && y < pinTop)
                y = std::min(pinTop, sec.y + sec.height() - h - sec.footerHeight);
            Rect r{0, y, visible.width, h};
            // Titles entirely outside the visible part are skipped and later detached.
            if (r.y >= visible.maxY() || r.maxY() <= visible.y) continue;
            std::pair<int, bool> key{int(s), header};
            auto it = m_visibleSupplementaries.find(key);
            std::shared_ptr<View> view;
            if (it != m_visibleSupplementaries.end()) {
                view = it->second;
            } else {
                view = makeSupplementary(int(s), header);
                // Sections with height but no view or title show nothing here.
                if (!view) continue;
                m_visibleSupplementaries[key] = view;
            }
            view->setFrame(r);
            if (view->superviewPtr() != this)
                addSubview(view);
            else
                bringSubviewToFront(view);
            shown.insert(key);
        }
    }
    // Titles not laid out this pass are detached and forgotten.
    for (auto it = m_visibleSupplementaries.begin(); it != m_visibleSupplementaries.end();) {
        if (shown.count(it->first)) {
            ++it;
            continue;
        }
        it->second->removeFromSuperview();
        it = m_visibleSupplementaries.erase(it);
    }
}

void TableView::scrollToRowAtIndexPath(const IndexPath& ip, TableViewScrollPosition position, bool animated) {
    Rect r = rectForRowAtIndexPath(ip);
    // An invalid path gives an empty rect and the call does nothing.
    if (r.height <= 0 && r.width <= 0) return;
    Rect b = bounds();
    EdgeInsets inset = contentInset();
    Point o = contentOffset();
    switch (position) {
    case TableViewScrollPosition::top:
        // Top puts the row just under the top inset; middle centres it in the bounds, ignoring
        // insets; bottom puts it just above the bottom inset. Example: row at 500, 44 high, bounds
        // 400, bottom inset 0 → offset 144.
        o.y = r.y - inset.top;
        break;
    case TableViewScrollPosition::middle:
        o.y = r.midY() - b.height / 2;
        break;
    case TableViewScrollPosition::bottom:
        o.y = r.maxY() - b.height + inset.bottom;
        break;
    case TableViewScrollPosition::none:
        // None scrolls only as far as needed to show the row fully, and not at all when it already
        // is.
        if (r.y < o.y + inset.top)
            o.y = r.y - inset.top;
        else if (r.maxY() > o.y + b.height - inset.bottom)
            o.y = r.maxY() - b.height + inset.bottom;
        break;
    }
    Point lo = minimumContentOffset(), hi = maximumContentOffset();
    // Keeps the offset within the scrollable range, so rows near either end cannot be scrolled
    // past it.
    o.y = std::clamp(o.y, lo.y, hi.y);
    setContentOffset(o, animated);
    // Lays out at once so the row's cell exists immediately after the call.
    layoutIfNeeded();
}

// ---- selection ----

void TableView::selectRowAtIndexPath(const IndexPath& ip, bool animated, TableViewScrollPosition position) {
    // Programmatic selection: no delegate callbacks are made, and rows off screen get their state
    // when their cell is next shown.
    if (m_selected && *m_selected != ip)
        if (auto old = cellForRowAtIndexPath(*m_selected)) old->setSelected(false, animated);
    m_selected = ip;
    if (auto cell = cellForRowAtIndexPath(ip)) cell->setSelected(true, animated);
    if (position != TableViewScrollPosition::none) scrollToRowAtIndexPath(ip, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& ip, bool animated) {
    if (auto cell = cellForRowAtIndexPath(ip)) cell->setSelected(false, animated);
    // Clears the stored selection only when it is this row, though any visible cell at the path is
    // unselected.
    if (m_selected == ip) m_selected.reset();
}

void TableView::selectFromTouch(const IndexPath& touched) {
    auto keep = weak_from_this().lock();
    auto d = delegate();
    std::optional<IndexPath> target = touched;
    // The delegate can redirect the selection to another row or cancel it by returning nothing.
    if (d) target = d->tableView_willSelectRowAtIndexPath(*this, touched);
    if (!target) return;
    // The old row is deselected, with its callback, before the new one is selected; tapping the
    // selected row again skips this and reports didSelect again.
    if (m_selected && *m_selected != *target) {
        IndexPath old = *m_selected;
        deselectRowAtIndexPath(old, false);
        if (d) d->tableView_didDeselectRowAtIndexPath(*this, old);
    }
    m_selected = *target;
    if (auto cell = cellForRowAtIndexPath(*target)) cell->setSelected(true);
    if (d) d->tableView_didSelectRowAtIndexPath(*this, *target);
}

void TableView::touchesBegan(const std::vector<Touch>& touches) {
    m_touchedRow.reset();
    // Only the first touch counts; with selection disabled no row is even highlighted.
    if (!m_allowsSelection || touches.empty()) return;
    auto ip = indexPathForRowAtPoint(touches.front().locationInView(this));
    if (!ip) return;
    auto d = delegate();
    // A row the delegate refuses to highlight cannot be selected by touch either, since
    // touchesEnded needs m_touchedRow.
    if (d && !d->tableView_shouldHighlightRowAtIndexPath(*this, *ip)) return;
    m_touchedRow = ip;
    if (auto cell = cellForRowAtIndexPath(*ip)) cell->setHighlighted(true);
}

void TableView::touchesMoved(const std::vector<Touch>&) {}

void TableView::touchesEnded(const std::vector<Touch>& touches) {
    auto touched = m_touchedRow;
    m_touchedRow.reset();
    if (!touched) return;
    if (auto cell = cellForRowAtIndexPath(*touched)) cell->setHighlighted(false);
    // Lifting the finger over another row, or outside all rows, cancels the selection; with no
    // touches reported it still selects.
    if (!touches.empty() && indexPathForRowAtPoint(touches.front().locationInView(this)) != touched) return;
    selectFromTouch(*touched);
}

void TableView::touchesCancelled(const std::vector<Touch>&) {
    if (m_touchedRow)
        if (auto cell = cellForRowAtIndexPath(*m_touchedRow)) cell->setHighlighted(false);
    m_touchedRow.reset();
}

// ---- swipe to delete ----

void TableView::addRowGestures() {
    // The recognisers belong to the table and reach it through their view.
    m_swipe = PanGestureRecognizer::create([](GestureRecognizer& g) {
        if (auto* self = dynamic_cast<TableView*>(g.view()))
            self->onSwipe(static_cast<PanGestureRecognizer&>(g));
    });
    m_swipe->setShouldBeginHook([](GestureRecognizer& g) {
        auto* self = dynamic_cast<TableView*>(g.view());
        return self && self->swipeShouldBegin(static_cast<PanGestureRecognizer&>(g));
    });
    addGestureRecognizer(m_swipe);

    m_tapToClose = TapGestureRecognizer::create([](GestureRecognizer& g) {
        if (auto* self = dynamic_cast<TableView*>(g.view())) self->hideDeleteConfirmation();
    });
    // Off until a row's delete button is open, so ordinary taps reach the rows.
    m_tapToClose->setEnabled(false);
    addGestureRecognizer(m_tapToClose);

    m_menuPress = LongPressGestureRecognizer::create([](GestureRecognizer& g) {
        auto* self = dynamic_cast<TableView*>(g.view());
        // Acts once when the press is recognised, not on every later change of state.
        if (!self || g.state() != GestureRecognizer::State::began) return;
        if (auto ip = self->rowWhereTouchBegan(g)) self->showMenuForRow(*ip);
    });
    m_menuPress->setShouldBeginHook([](GestureRecognizer& g) {
        auto* self = dynamic_cast<TableView*>(g.view());
        // No menu while a delete button is open, nor for rows without any menu action.
        if (!self || self->isShowingDeleteConfirmation()) return false;
        auto ip = self->rowWhereTouchBegan(g);
        return ip && !self->menuActionsForRow(*ip).empty();
    });
    addGestureRecognizer(m_menuPress);
}

std::optional<IndexPath> TableView::rowWhereTouchBegan(const GestureRecognizer& recognizer) const {
    Point p = recognizer.locationInView(this);
    // A pan's location has already moved with the finger, so its translation is subtracted to
    // recover the start. Example: now at (100, 240) after translation (-60, 4) → start (160, 236).
    if (auto* pan = dynamic_cast<const PanGestureRecognizer*>(&recognizer)) {
        Point moved = pan->rawTranslation();
        p = {p.x - moved.x, p.y - moved.y};
    }
    return indexPathForRowAtPoint(p);
}

bool TableView::swipeShouldBegin(const PanGestureRecognizer& pan) {
    if (m_editing) return false;
    Point moved = pan.rawTranslation();
    // Equal horizontal and vertical movement counts as upright too.
    if (std::abs(moved.x) <= std::abs(moved.y)) return false; // upright: the table scrolls
    auto ip = rowWhereTouchBegan(pan);
    // Only rows with a visible cell can be swiped.
    if (!ip || !cellForRowAtIndexPath(*ip)) return false;
    // The open row follows the finger either way; a closed one opens only to the left.
    if (m_swipeOpen && m_swipedRow == ip) return true;
    if (moved.x >= 0) return false;
    auto ds = dataSource();
    // A closed row opens only when the data source allows editing it.
    return ds && ds->tableView_canEditRowAtIndexPath(*this, *ip);
}

void TableView::onSwipe(PanGestureRecognizer& pan) {
    auto keep = weak_from_this().lock();
    using State = GestureRecognizer::State;
    switch (pan.state()) {
    case State::began: {
        auto ip = rowWhereTouchBegan(pan);
        if (!ip) return;
        // Grabbing the row that is already open continues from its open offset; any other swiped
        // row is closed first.
        const bool reopening = m_swipeOpen && m_swipedRow == ip;
        if (m_swipedRow && !reopening) hideDeleteConfirmation();
        m_swipedRow = ip;
        m_swipeStartOffset = reopening ? -kDeleteButtonWidth : 0;
        // Falls through so the row is positioned at once for the first movement.
        [[fallthrough]];
    }
    case State::changed:
        if (!m_swipedRow) return;
        m_swipeOffset =
            std::clamp(m_swipeStartOffset + pan.translationInView(this).x, -kDeleteButtonWidth, 0.0);
        applySwipeOffset();
        break;
    case State::ended:
        if (!m_swipedRow) return;
        // Past half the button it opens (or stays open); short of it, it closes.
        if (m_swipeOffset > -kDeleteButtonWidth / 2) return hideDeleteConfirmation();
        m_swipeOpen = true;
        m_swipeOffset = -kDeleteButtonWidth;
        m_tapToClose->setEnabled(true);
        applySwipeOffset();
        break;
    case State::cancelled:
        if (!m_swipedRow) return;
        // A fresh swipe that is cancelled closes; an already open row snaps back to open.
        if (m_swipeStartOffset == 0) return hideDeleteConfirmation();
        m_swipeOffset = m_swipeStartOffset;
        applySwipeOffset();
        break;
    default:
        break;
    }
}

void TableView::applySwipeOffset() {
    if (!m_swipedRow) {
        if (m_deleteButton) m_deleteButton->setHidden(true);
        return;
    }
    Rect r = rectForRowAtIndexPath(*m_swipedRow);
    // Only the visible cell moves; the stored row rect stays unchanged for layout and hit-testing.
    if (auto cell = cellForRowAtIndexPath(*m_swipedRow))
        cell->setFrame({r.x + m_swipeOffset, r.y, r.width, r.height});
    // The button is made once, on first use, and reused for every row afterwards.
    if (!m_deleteButton) {
        m_deleteButton = Button::create();
        m_deleteButton->setTitle(kDeleteTitle);
        m_deleteButton->setTitleColor(Color::white());
        m_deleteButton->titleLabel()->setFont(Font::system(kDeleteFontSize));
        m_deleteButton->setBackgroundColor(kDeleteColor);
        m_deleteButton->addTarget(platform::weakCall(this, &TableView::commitDelete),
                                  ControlEventTouchUpInside);
        addSubview(m_deleteButton);
    }
    // Behind the row's right edge, coming into view as the row slides (the table clips the rest).
    m_deleteButton->setFrame({r.maxX() + m_swipeOffset, r.y, kDeleteButtonWidth, r.height});
    // Hidden while closed, so it never shows behind a row at rest.
    m_deleteButton->setHidden(m_swipeOffset >= 0);
    bringSubviewToFront(m_deleteButton);
}

void TableView::hideDeleteConfirmation() {
    // The row is copied before the reset so its cell can be put back in place.
    auto row = m_swipedRow;
    m_swipedRow.reset();
    m_swipeOpen = false;
    m_swipeOffset = 0;
    if (m_tapToClose) m_tapToClose->setEnabled(false);
    if (row)
        if (auto cell = cellForRowAtIndexPath(*row)) cell->setFrame(rectForRowAtIndexPath(*row));
    if (m_deleteButton) m_deleteButton->setHidden(true);
}

void TableView::commitDelete() {
    auto keep = weak_from_this().lock();
    // Taps count only while the button is fully open, not while the row is still sliding.
    if (!m_swipedRow || !m_swipeOpen) return;
    IndexPath ip = *m_swipedRow;
    // The swipe state is cleared before the data source runs, so a reload or row removal there
    // does not meet a stale swiped row.
    hideDeleteConfirmation();
    if (auto ds = dataSource())
        ds->tableView_commitEditingStyle_forRowAtIndexPath(*this, TableViewCellEditingStyle::deleteStyle, ip);
}

void TableView::contentOffsetDidChange() {
    // Scrolling by drag closes the open row; offset changes made by code leave it open.
    if (m_swipedRow && isDragging()) hideDeleteConfirmation();
}

// ---- the edit menu ----

std::vector<std::string> TableView::menuActionsForRow(const IndexPath& ip) {
    auto d = delegate();
    if (!d || !d->tableView_shouldShowMenuForRowAtIndexPath(*this, ip)) return {};
    std::vector<std::string> actions;
    // Each candidate action is offered only when the delegate agrees; "copy" is the only
    // candidate.
    for (const char* action : {"copy"})
        if (d->tableView_canPerformAction_forRowAtIndexPath(*this, action, ip)) actions.emplace_back(action);
    return actions;
}

void TableView::showMenuForRow(const IndexPath& ip) {
    auto shownIn = window();
    auto cell = cellForRowAtIndexPath(ip);
    if (!shownIn || !cell) return;
    // The menu points at the part of the cell visible in the window; a cell fully clipped gets no
    // menu.
    Rect target = shownIn->visibleRect(*cell);
    if (target.isEmpty()) return;
    std::vector<MenuController::Item> items;
    for (const auto& action : menuActionsForRow(ip))
        items.push_back(
            {MenuController::titleForAction(action), [weak = weakFrom<TableView>(this), action, ip] {
                 auto self = weak.lock();
                 if (!self) return;
                 if (auto d = self->delegate())
                     d->tableView_performAction_forRowAtIndexPath(*self, action, ip);
             }});
    MenuController::shared().showMenu(*shownIn, target, std::move(items));
}

} // namespace platform
