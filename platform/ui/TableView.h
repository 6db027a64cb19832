#pragma once
// A vertical list of rows in sections, a scroll view. reloadData asks the data source for the
// counts and the delegate for every height (so the content size is known), and the layout pass
// creates cells only for the rows in view; cells that leave the view go to a reuse pool by
// identifier, where dequeueReusableCellWithIdentifier finds them. Plain tables keep the section
// header of the topmost section pinned at the top; grouped ones scroll it away.
//
// A row the data source lets edit is deleted by a swipe: a drag to the left slides the row aside
// and reveals "删除" behind its right edge (it stays open when dragged past half the button); a
// tap on "删除" closes the row and tells the data source to commit the delete. A tap anywhere else
// on the table, a drag back to the right, scrolling or reloading closes it.
//
// A long press on a row shows the edit menu when the delegate wants one for the row and offers one
// of its actions; the chosen action goes to the delegate. A row is no editable text, so the only
// edit action the table asks about is "copy".
#include "platform/ui/Button.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class TableViewStyle { plain, grouped };
enum class TableViewScrollPosition { none, top, middle, bottom };
enum class TableViewCellSeparatorStyle { none, singleLine, singleLineEtched };
enum class TableViewRowAnimation { fade, right, left, top, bottom, none, middle, automatic };

class TableView : public ScrollView {
  public:
    static constexpr double automaticDimension = TableViewAutomaticDimension;
    using CellFactory = std::function<std::shared_ptr<TableViewCell>(const std::string& reuseIdentifier)>;

    static std::shared_ptr<TableView> create(const Rect& frame = {},
                                             TableViewStyle style = TableViewStyle::plain);
    explicit TableView(CreateKey, const Rect& frame = {}, TableViewStyle style = TableViewStyle::plain);

    TableViewStyle style() const { return m_style; }
    void setDataSource(std::weak_ptr<TableViewDataSource> d);
    std::shared_ptr<TableViewDataSource> dataSource() const { return m_dataSource.lock(); }
    // Also the scroll view delegate.
    void setDelegate(std::weak_ptr<TableViewDelegate> d);
    std::shared_ptr<TableViewDelegate> delegate() const { return m_delegate.lock(); }

    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double h);
    double estimatedRowHeight() const { return m_estimatedRowHeight; }
    void setEstimatedRowHeight(double h) { m_estimatedRowHeight = h; }
    // Heights used when the delegate does not give one (automaticDimension: the style's default).
    double sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(double h);
    double sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSectionFooterHeight(double h);

    TableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(TableViewCellSeparatorStyle s);
    Color separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(Color c);
    EdgeInsets separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(EdgeInsets e);

    const std::shared_ptr<View>& tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(std::shared_ptr<View> v);
    const std::shared_ptr<View>& tableFooterView() const { return m_tableFooterView; }
    void setTableFooterView(std::shared_ptr<View> v);
    const std::shared_ptr<View>& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(std::shared_ptr<View> v);

    void reloadData();
    // Row edits reload everything (there is no row animation to show).
    void beginUpdates() {}
    void endUpdates() { reloadData(); }
    void insertRowsAtIndexPaths(const std::vector<IndexPath>&, TableViewRowAnimation) { reloadData(); }
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>&, TableViewRowAnimation) { reloadData(); }
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>&, TableViewRowAnimation) { reloadData(); }
    void reloadSections(const std::vector<int>&, TableViewRowAnimation) { reloadData(); }

    // A cell from the reuse pool (prepared for reuse), or nullptr.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // The same, making a new cell with the registered factory when the pool is empty.
    std::shared_ptr<TableViewCell>
    dequeueReusableCellWithIdentifier_forIndexPath(const std::string& identifier, const IndexPath& indexPath);
    void registerCellFactory(const std::string& identifier, CellFactory factory);

    int numberOfSections() const;
    int numberOfRowsInSection(int section) const;
    // The cell shown for the row, if it is in view.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
    std::optional<IndexPath> indexPathForRowAtPoint(Point point) const;
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    Rect rectForRowAtIndexPath(const IndexPath& indexPath) const;
    Rect rectForSection(int section) const;
    Rect rectForHeaderInSection(int section) const;
    Rect rectForFooterInSection(int section) const;
    // The header or footer view shown for the section, if it is in view.
    std::shared_ptr<View> headerViewForSection(int section) const;
    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool a) { m_allowsSelection = a; }
    std::optional<IndexPath> indexPathForSelectedRow() const { return m_selected; }
    // Selects without telling the delegate, as on the phone.
    void selectRowAtIndexPath(const IndexPath& indexPath, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);

    bool isEditing() const { return m_editing; }
    void setEditing(bool editing, bool animated = false);

    static constexpr double kDeleteButtonWidth = 74;
    static constexpr const char* kDeleteTitle = "删除";
    // The row slid aside by a swipe (open, or still under the finger), if any.
    std::optional<IndexPath> indexPathForSwipedRow() const { return m_swipedRow; }
    bool isShowingDeleteConfirmation() const { return m_swipedRow && m_swipeOpen; }
    // Slides the swiped row back.
    void hideDeleteConfirmation();

    void layoutSubviews() override;
    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;
    void touchesCancelled(const std::vector<Touch>& touches) override;

  protected:
    void contentOffsetDidChange() override;

  private:
    struct Section {
        double y = 0;
        double headerHeight = 0;
        double footerHeight = 0;
        std::string headerTitle;
        std::string footerTitle;
        std::vector<double> rowY; // relative to the section's top
        std::vector<double> rowHeight;
        double height() const;
    };
    struct Supplementary {
        std::shared_ptr<View> view;
        bool isHeader = true;
        int section = 0;
    };

    void rebuildGeometry();
    const std::vector<Section>& sections() const;
    void enqueue(const std::shared_ptr<TableViewCell>& cell);
    void removeAllVisible();
    std::shared_ptr<View> makeSupplementary(int section, bool header);
    void layoutCells(const Rect& visible);
    void layoutSupplementaries(const Rect& visible);
    void selectFromTouch(const IndexPath& indexPath);
    double defaultHeaderHeight(const Section& s, bool hasView) const;
    double defaultFooterHeight(const Section& s, bool hasView) const;
    double sectionsTop() const;
    // ---- swipe to delete and the edit menu ----
    void addRowGestures();
    // The row under the point where the finger went down (table coordinates).
    std::optional<IndexPath> rowWhereTouchBegan(const GestureRecognizer& recognizer) const;
    bool swipeShouldBegin(const PanGestureRecognizer& pan);
    void onSwipe(PanGestureRecognizer& pan);
    // Moves the swiped row's cell by the swipe's offset and shows the revealed part of "删除".
    void applySwipeOffset();
    void commitDelete();
    std::vector<std::string> menuActionsForRow(const IndexPath& indexPath);
    void showMenuForRow(const IndexPath& indexPath);

    TableViewStyle m_style;
    std::weak_ptr<TableViewDataSource> m_dataSource;
    std::weak_ptr<TableViewDelegate> m_delegate;
    double m_rowHeight = 44;
    double m_estimatedRowHeight = 0;
    double m_sectionHeaderHeight = automaticDimension;
    double m_sectionFooterHeight = automaticDimension;
    TableViewCellSeparatorStyle m_separatorStyle = TableViewCellSeparatorStyle::singleLine;
    Color m_separatorColor = Color{0.78, 0.78, 0.8, 1};
    EdgeInsets m_separatorInset{0, 15, 0, 0};
    std::shared_ptr<View> m_tableHeaderView;
    std::shared_ptr<View> m_tableFooterView;
    std::shared_ptr<View> m_backgroundView;

    bool m_needsReload = true;
    std::vector<Section> m_sections;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> m_visibleCells;
    std::map<std::pair<int, bool>, std::shared_ptr<View>> m_visibleSupplementaries; // (section, isHeader)
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> m_reusePool;
    std::map<std::string, CellFactory> m_factories;
    std::optional<IndexPath> m_selected;
    std::optional<IndexPath> m_touchedRow;
    bool m_allowsSelection = true;
    bool m_editing = false;
    bool m_separatorInsetSet = false;
    std::shared_ptr<PanGestureRecognizer> m_swipe;
    std::shared_ptr<TapGestureRecognizer> m_tapToClose;
    std::shared_ptr<LongPressGestureRecognizer> m_menuPress;
    std::shared_ptr<Button> m_deleteButton;
    std::optional<IndexPath> m_swipedRow;
    double m_swipeOffset = 0;      // how far the row is slid to the left (<= 0)
    double m_swipeStartOffset = 0; // the offset when the finger took the row
    bool m_swipeOpen = false;
};

} // namespace platform
