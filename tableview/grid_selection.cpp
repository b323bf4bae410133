/*
 * Builds half-open selection blocks from cells or from other blocks.
 */
#include "tableview/grid_selection.h"

#include <algorithm>

namespace TVF_Grid {

// Cells (4, 2) and (1, 3), in either order, give rows [1, 5) and columns [2, 4).
GridBlock GridBlock::Span(GridCell a, GridCell b)
{
    return {std::min(a.row, b.row), std::max(a.row, b.row) + 1, std::min(a.column, b.column),
            std::max(a.column, b.column) + 1};
}

GridBlock GridBlock::Bounding(const GridBlock& a, const GridBlock& b)
{
    if (!a.IsValid()) return b;
    if (!b.IsValid()) return a;
    return {std::min(a.RowStart, b.RowStart), std::max(a.RowEnd, b.RowEnd),
            std::min(a.ColumnStart, b.ColumnStart), std::max(a.ColumnEnd, b.ColumnEnd)};
}

}  // namespace TVF_Grid
