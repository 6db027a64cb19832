/*
 * Fills in the query list's hooks on the shared ModuleFunctionsViewController. The base is built
 * with the title "查询", the query module code and the default page size. modelAt and configureCell
 * override its per-row hooks.
 */
#include "home/FindViewController.h"

namespace vuvar {

std::shared_ptr<FindViewController> FindViewController::create() {
    return platform::make<FindViewController>();
}

FindViewController::FindViewController(platform::CreateKey key)
    : ModuleFunctionsViewController(key, "查询", kModuleCode, kDefaultPageSize) {}

ConfFuncsModel FindViewController::modelAt(std::size_t row) const {
    // A row past the list gives a default-built function.
    return row < listArray().size() ? modelOf(listArray()[row]) : ConfFuncsModel{};
}

void FindViewController::configureCell(StewardlListItemCell& cell, std::size_t) {
    // Clears the cell's delegate and hides its select button, so the row carries no tick and only
    // shows the disclosure indicator.
    cell.setDelegate({});
    cell.selectButton()->setHidden(true);
    cell.setAccessoryType(platform::TableViewCellAccessoryType::disclosureIndicator);
}

} // namespace vuvar
