#pragma once
// A row in a section of a table.
#include <compare>

namespace platform {

struct IndexPath {
    int section = 0;
    int row = 0;
    static IndexPath forRow(int row, int section) { return {section, row}; }
    auto operator<=>(const IndexPath&) const = default;
};

} // namespace platform
