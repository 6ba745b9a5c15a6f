#pragma once
// The fixed table of cell attributes: 64 rows by 32 columns. Cells outside it have no
// attributes, so they never edit and are drawn in black.
#include "cell_attr.h"

#include <array>

namespace velmora::editlist {

inline constexpr int kMaxAttrRows = 64;
inline constexpr int kMaxAttrColumns = 32;

class CellAttrTable {
public:
    // The cell's attributes, or nullptr when the cell lies outside the table.
    CellAttr* At(int row, int column) {
        return Contains(row, column) ? &cells_[Index(row, column)] : nullptr;
    }
    const CellAttr* At(int row, int column) const {
        return Contains(row, column) ? &cells_[Index(row, column)] : nullptr;
    }

    static constexpr bool Contains(int row, int column) {
        return row >= 0 && row < kMaxAttrRows && column >= 0 && column < kMaxAttrColumns;
    }

private:
    static constexpr std::size_t Index(int row, int column) {
        return static_cast<std::size_t>(row) * kMaxAttrColumns + static_cast<std::size_t>(column);
    }

    std::array<CellAttr, static_cast<std::size_t>(kMaxAttrRows) * kMaxAttrColumns> cells_{};
};

} // namespace velmora::editlist
