#pragma once
// A row in a section of a table, or an item in a section of a collection view (row and item are
// the same number).
#include <compare>

namespace platform {

struct IndexPath {
    int section = 0;
    int row = 0;
    static IndexPath forRow(int row, int section) { return {section, row}; }
    static IndexPath forItem(int item, int section) { return {section, item}; }
    int item() const { return row; }
    auto operator<=>(const IndexPath&) const = default;
};

} // namespace platform
