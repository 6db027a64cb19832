/*
 * Declares what a table view asks for: section and row counts, the cells, header and footer
 * titles, and whether a row can be edited; it also receives committed edits. Only the row count
 * and the cell must be overridden. By default there is one section, no titles and no editable row.
 */
#pragma once
// Where a table view gets its rows. Held weakly by the table.
#include "platform/ui/IndexPath.h"

#include <memory>
#include <string>

namespace platform {

class TableView;
class TableViewCell;

enum class TableViewCellEditingStyle { none, deleteStyle, insert };

class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView&) { return 1; }
    virtual int tableView_numberOfRowsInSection(TableView&, int section) = 0;
    virtual std::shared_ptr<TableViewCell> tableView_cellForRowAtIndexPath(TableView&, const IndexPath&) = 0;
    // Empty: no title.
    virtual std::string tableView_titleForHeaderInSection(TableView&, int /*section*/) { return {}; }
    virtual std::string tableView_titleForFooterInSection(TableView&, int /*section*/) { return {}; }
    virtual bool tableView_canEditRowAtIndexPath(TableView&, const IndexPath&) { return false; }
    // By default a committed edit is ignored.
    virtual void tableView_commitEditingStyle_forRowAtIndexPath(TableView&, TableViewCellEditingStyle,
                                                                const IndexPath&) {}
};

} // namespace platform
