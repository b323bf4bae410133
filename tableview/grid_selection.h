#pragma once

// A grid's selection: a block of rows [RowStart, RowEnd) by columns [ColumnStart, ColumnEnd),
// zero-based, all −1 when nothing is selected; the anchor of keyboard and Shift gestures; the
// cell a mouse gesture pressed.

namespace TVF_Grid {

struct GridCell {
    int row = -1;
    int column = -1;
    bool IsSet() const { return row >= 0 && column >= 0; }
};

struct GridBlock {
    int RowStart = -1;
    int RowEnd = -1;
    int ColumnStart = -1;
    int ColumnEnd = -1;

    bool IsValid() const
    {
        return RowStart >= 0 && ColumnStart >= 0 && RowEnd > RowStart && ColumnEnd > ColumnStart;
    }
    bool IsSingleCell() const
    {
        return IsValid() && RowEnd - RowStart == 1 && ColumnEnd - ColumnStart == 1;
    }
    bool Contains(int row, int column) const
    {
        return IsValid() && row >= RowStart && row < RowEnd && column >= ColumnStart &&
               column < ColumnEnd;
    }
    bool operator==(const GridBlock&) const = default;

    // The block spanning two cells.
    static GridBlock Span(GridCell a, GridCell b);
    // The smallest block holding both (an invalid one adds nothing).
    static GridBlock Bounding(const GridBlock& a, const GridBlock& b);
};

// Modifier bits of a mouse gesture.
namespace GestureBits {
inline constexpr unsigned Right = 1;
inline constexpr unsigned Shift = 2;
inline constexpr unsigned Control = 4;
inline constexpr unsigned Double = 8;
}  // namespace GestureBits

struct GridSelection {
    GridBlock Block;
    GridCell Anchor;
    GridCell Pressed;
    bool SetByMouse = false;
};

}  // namespace TVF_Grid
