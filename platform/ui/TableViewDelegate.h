#pragma once
// What a table view asks and tells about its rows; also its scroll view delegate. Held weakly.
// A height of TableViewAutomaticDimension (the default answer) means "use the table's own".
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollViewDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

class TableView;
class TableViewCell;
class View;

inline constexpr double TableViewAutomaticDimension = -1;

class TableViewDelegate : public ScrollViewDelegate {
  public:
    virtual double tableView_heightForRowAtIndexPath(TableView&, const IndexPath&) {
        return TableViewAutomaticDimension;
    }
    virtual double tableView_heightForHeaderInSection(TableView&, int) { return TableViewAutomaticDimension; }
    virtual double tableView_heightForFooterInSection(TableView&, int) { return TableViewAutomaticDimension; }
    virtual std::shared_ptr<View> tableView_viewForHeaderInSection(TableView&, int) { return nullptr; }
    virtual std::shared_ptr<View> tableView_viewForFooterInSection(TableView&, int) { return nullptr; }
    virtual void tableView_willDisplayCell_forRowAtIndexPath(TableView&, TableViewCell&, const IndexPath&) {}
    virtual void tableView_didEndDisplayingCell_forRowAtIndexPath(TableView&, TableViewCell&,
                                                                  const IndexPath&) {}
    virtual bool tableView_shouldHighlightRowAtIndexPath(TableView&, const IndexPath&) { return true; }
    // The row to select instead, or nullopt to select none.
    virtual std::optional<IndexPath> tableView_willSelectRowAtIndexPath(TableView&,
                                                                        const IndexPath& indexPath) {
        return indexPath;
    }
    virtual void tableView_didSelectRowAtIndexPath(TableView&, const IndexPath&) {}
    virtual void tableView_didDeselectRowAtIndexPath(TableView&, const IndexPath&) {}
    // The edit menu a long press on a row shows: whether the row has one, which of the edit
    // actions ("copy") it offers, and the action chosen from it. No menu by default.
    virtual bool tableView_shouldShowMenuForRowAtIndexPath(TableView&, const IndexPath&) { return false; }
    virtual bool tableView_canPerformAction_forRowAtIndexPath(TableView&, const std::string& /*action*/,
                                                              const IndexPath&) {
        return false;
    }
    virtual void tableView_performAction_forRowAtIndexPath(TableView&, const std::string& /*action*/,
                                                           const IndexPath&) {}
};

} // namespace platform
