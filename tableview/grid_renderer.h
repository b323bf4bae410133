#pragma once

// The drawing interface a grid pane calls while it paints, in slot order. Rows and columns
// cross it as (index, base) pairs; the zero-based position is index − base. The grid control
// is its own default renderer; a table view installs one that draws the client's cells.

#include <ostream>

#include "platform/win32/gdi.h"

namespace TVF_Grid {

class RowPosCursor;

class GridRenderer {
public:
    virtual ~GridRenderer() = default;

    virtual void BeginPaint() {}
    virtual void BeginColumn(int /*row*/, int /*rowBase*/, int /*column*/, int /*columnBase*/) {}
    // The column pass: may draw the whole column; answers whether the pane is also to draw its
    // cells one by one. `widest` takes the widest text drawn, in pixels.
    virtual bool DrawCells(HDC /*dc*/, const RECT& /*column*/, RowPosCursor& /*rows*/,
                           int /*column*/, int /*columnBase*/, int* /*widest*/,
                           int* /*furthest*/)
    {
        return false;
    }
    virtual void PrepareCell(HDC /*dc*/, int /*row*/, int /*rowBase*/, int /*column*/,
                             int /*columnBase*/)
    {
    }
    // The cell's background and text colours; `accent` is none when CLR_INVALID.
    virtual void SetCellColours(HDC dc, int row, int rowBase, int column, int columnBase,
                                int kind, COLORREF accent) = 0;
    virtual void DrawCell(HDC dc, const RECT& cell, int row, int rowBase, int column,
                          int columnBase, bool selected) = 0;
    virtual void EndPaint() {}
    // A row's label, ended by a NUL.
    virtual void WriteRowLabel(int /*row*/, int /*rowBase*/, std::wostream& /*label*/) {}
    virtual void RestrictToSelection() {}
    virtual void RestoreRowRange() {}
};

}  // namespace TVF_Grid
